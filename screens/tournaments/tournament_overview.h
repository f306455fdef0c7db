#pragma once

// The Overview section of an individual tournament: name and facts, status badges, the demo note,
// three metric tiles, the first boards of the newest round, the top of the standings and the chart
// of recorded results per round. Read-only: its only actions open a player's page. It builds its
// content anew from the selected tournament on every notification of the controller.

#include "screens/tournaments/tournament_overview_rules.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace bv::kit {
class EntranceMotionScope;
class MetricTile;
} // namespace bv::kit

namespace bv::store {
class WorkspaceController;
}

namespace bv::screens {

class BoardListView;
class ProgressLineChart;

// The metric tiles, three or two a row by width, each as wide as its share.
class OverviewTiles final : public QWidget
{
    Q_OBJECT

public:
    explicit OverviewTiles(QList<kit::MetricTile*> tiles, QWidget* parent = nullptr);
    const OverviewTileLayout& tileLayout() const { return m_layout; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int width);

    QList<kit::MetricTile*> m_tiles;
    OverviewTileLayout m_layout;
};

class TournamentOverviewSection final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(qint64 pairingNumber)> onOpenPlayer;
    };

    TournamentOverviewSection(store::WorkspaceController& controller, Actions actions, QWidget* parent = nullptr);

    void refresh();
    const OverviewFacts& facts() const { return m_facts; }
    bool showsTwoColumns() const { return m_twoColumns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    void fitBoards();

    store::WorkspaceController& m_controller;
    Actions m_actions;
    OverviewFacts m_facts;
    kit::EntranceMotionScope* m_entrances;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_boardsCard = nullptr;
    QWidget* m_standingsCard = nullptr;
    QWidget* m_resultsCard = nullptr;
    QWidget* m_cards = nullptr;
    BoardListView* m_boards = nullptr;
    bool m_twoColumns = false;
    bool m_arranged = false;
};

} // namespace bv::screens
