#pragma once

// Paints the agenda's rows as the model gives them (CalendarAgendaModel::RowRole): a tournament
// line with its date tile, name and badges, date line, counts, milestone, the note on passed dates
// and a chevron; the empty text; the heading of the tournaments without dates. What depends on the
// view (the hovered row, the width lines wrap at) comes through CalendarAgendaSurface.

#include <QStyledItemDelegate>

namespace bv::screens {

struct CalendarAgendaRow;

class CalendarAgendaSurface
{
public:
    virtual ~CalendarAgendaSurface() = default;
    virtual int hoveredRow() const = 0;
    // The width the rows are laid out at.
    virtual int rowWidth() const = 0;
};

// The height of a row laid out at that width.
int calendarAgendaRowHeight(const CalendarAgendaRow& row, int width);

class CalendarAgendaDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CalendarAgendaDelegate(const CalendarAgendaSurface& surface, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CalendarAgendaSurface& m_surface;
};

} // namespace bv::screens
