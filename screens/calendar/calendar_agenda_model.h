#pragma once

// The rows of the calendar's agenda: the empty text or one line per tournament of the agenda, then,
// when some tournaments have no dates, the heading "Dates to be set" and a line for each. A line's
// texts are taken when the rows are set; its key is "calendar-event-" and the tournament id.

#include "screens/calendar/calendar_texts.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>

#include <optional>

namespace bv::screens {

struct CalendarAgendaRow
{
    enum class Kind
    {
        emptyText,
        undatedHeading,
        event,
    };

    Kind kind = Kind::event;
    // The empty text, or the heading and its subtitle.
    QString text;
    QString subtitle;
    // An event line.
    QString id;
    QString name;
    core::TournamentStatus status = core::TournamentStatus::draft;
    bool demo = false;
    CalendarDateTile tile;
    QString dateLine;
    QString counts;
    std::optional<QString> milestone;
    bool datesPassed = false;

    QString key() const;
    // What a screen reader announces for the row.
    QString summary() const;
    bool operator==(const CalendarAgendaRow&) const = default;
};

// The rows for the lists of one build: the agenda (or its empty text) and the undated tournaments.
QList<CalendarAgendaRow>
calendarAgendaRows(const CalendarLists& lists, const CalendarViewState& state, const QDateTime& now);

class CalendarAgendaModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        RowRole = Qt::UserRole + 1,
        KeyRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // The same rows in the same order are updated in place; any other change resets the model.
    void setRows(QList<CalendarAgendaRow> rows);
    const QList<CalendarAgendaRow>& rows() const { return m_rows; }
    // The row with that key, or -1.
    int rowOfKey(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<CalendarAgendaRow> m_rows;
};

// The row at the index, or none.
std::optional<CalendarAgendaRow> calendarAgendaRowAt(const QModelIndex& index);

} // namespace bv::screens
