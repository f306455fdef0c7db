#pragma once

// The Standings section of an individual tournament: the ranking through the round chosen (or the
// newest), with the stage, the round chooser, the note on rating tie-breaks left out, and one line
// per player in a list view whose delegate lays the line out by its width (wide: rank, player,
// points and one column per tie-break; narrow: the tie-breaks in a second line). It ranks a fresh
// copy on every notification of the controller and keeps only the chosen round, which lives as
// long as the section (the shell builds it anew for another tournament).

#include "screens/standings/cross_table_grid.h"
#include "screens/standings/standings_layout.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace bv::kit {
class EmptyState;
class ListEntrances;
class PageHeader;
class ToolbarPanel;
} // namespace bv::kit

namespace bv::store {
class WorkspaceController;
}

namespace bv::reports {
class ReportToolbar;
}

namespace bv::screens {

class RoundChooser;

// The ranked rows of the shown standings, one per list row. Roles give what the delegate paints.
class StandingsModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        NumberRole = Qt::UserRole + 1,
        RankRole,
        PointsRole,
        FederationRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setStandings(const StandingsThroughRound& standings, const QStringList& tieBreaks);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const standings::StandingRow& row(int index) const { return m_rows[index]; }
    const QStringList& tieBreaks() const { return m_tieBreaks; }
    const QStringList& omitted() const { return m_omitted; }
    // The value text of one option of a row ("12.50", "—").
    QString tieBreakText(int index, const QString& option) const;

private:
    QList<standings::StandingRow> m_rows;
    QStringList m_tieBreaks;
    QStringList m_omitted;
};

// Paints one line of the standings table: the list row's surface and divider, the rank badge
// (filled for a leader with points), flag and name, the points and the tie-break values.
class StandingsDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The rows drop in one after another the first time they are painted (entrances may be none).
    StandingsDelegate(const StandingsModel& model,
                      FlagPainter flags,
                      kit::ListEntrances* entrances = nullptr,
                      QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const StandingsModel& m_model;
    FlagPainter m_flags;
    kit::ListEntrances* m_entrances;
};

// The header line of the table, laid out like the lines below it; a tie-break heading's tooltip
// describes the option.
class StandingsHeaderLine final : public QWidget
{
    Q_OBJECT

public:
    explicit StandingsHeaderLine(QWidget* parent = nullptr);
    void setTieBreaks(const QStringList& tieBreaks);
    // The width the list's scroll bar takes from the lines below, left out on the right.
    void setRightInset(int inset);
    StandingsLineLayout lineLayout() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_tieBreaks;
    int m_rightInset = 0;
};

class StandingsSection final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(qint64 pairingNumber)> onOpenPlayer;
        std::function<void()> onOpenPointAssignments;
        // The standings report of the ranked copy; "Save PDF" and "Print" show only when given.
        std::function<QFuture<void>(const core::Tournament& tournament)> onSavePdf;
        std::function<QFuture<void>(const core::Tournament& tournament)> onPrint;
        std::function<void(const QString& text)> showMessage;
        FlagPainter flags;
    };

    StandingsSection(store::WorkspaceController& controller, Actions actions, QWidget* parent = nullptr);

    // Ranks the selected tournament again through the chosen round.
    void refresh();
    // The round chosen in the chooser; none follows the newest round.
    void setStandingsRound(std::optional<qint64> round);
    std::optional<qint64> standingsRound() const { return m_round; }

    const StandingsModel& model() const { return *m_model; }
    QListView* list() const { return m_list; }
    // The copy ranked last; none before the first ranking.
    const std::optional<core::Tournament>& ranked() const { return m_ranked; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A new width of the list lays its lines out again (a narrow line's height follows its width).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyRowHeights();

    store::WorkspaceController& m_controller;
    Actions m_actions;
    std::optional<qint64> m_round;
    std::optional<core::Tournament> m_ranked;
    QList<qint64> m_chooserRounds;
    std::optional<qint64> m_chooserSelected;

    StandingsModel* m_model;
    reports::ReportToolbar* m_toolbar = nullptr;
    RoundChooser* m_chooser = nullptr;
    QLabel* m_note = nullptr;
    kit::EmptyState* m_empty = nullptr;
    QWidget* m_table = nullptr;
    StandingsHeaderLine* m_headerLine = nullptr;
    QListView* m_list = nullptr;
};

} // namespace bv::screens
