#pragma once

// The team pairings of a team tournament, round by round: pair the first and every next round,
// publish or discard a draft, enter board results, declare forfeits, set lineups, open the
// corrections of published matches and boards, and complete the tournament. What each match card
// offers is decided by the team round rules (teams/team_workspace_rules.h).

#include "screens/teams/team_tournament_screen.h"
#include "teams/team_workspace_rules.h"

#include <QSet>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace bv::kit {
class FlowLayout;
class PageHeader;
} // namespace bv::kit

namespace bv::reports {
class ReportToolbar;
}

namespace bv::screens {
class RoundChooser;
}

namespace bv::teams {

class TeamListView;
struct TeamListRow;

class TeamRoundsSection final : public TeamSectionView
{
    Q_OBJECT

public:
    explicit TeamRoundsSection(TeamTournamentScreen& screen, QWidget* parent = nullptr);

    QWidget* header() const override;
    void refresh(const core::Tournament& tournament) override;

    TeamListView* matchList() const { return m_list; }
    screens::RoundChooser* roundChooser() const { return m_chooser; }
    const TeamRoundsView& view() const { return m_view; }

private:
    QList<TeamListRow> matchRows(const core::Tournament& tournament);
    void runPairing();
    void chooseResult(qint64 round, qint64 home, qint64 board, core::GameResult result);
    void chooseForfeit(qint64 round, qint64 home, const QString& side);

    QWidget* m_headers;
    kit::PageHeader* m_plainHeader;
    reports::ReportToolbar* m_toolbar;
    QStackedWidget* m_forms;
    QWidget* m_empty;
    QPushButton* m_start;
    QWidget* m_roundsForm;
    screens::RoundChooser* m_chooser;
    QList<qint64> m_chooserRounds;
    std::optional<qint64> m_chooserSelected;
    bool m_chooserBuilt = false;
    QWidget* m_actions;
    kit::FlowLayout* m_actionsLayout;
    QPushButton* m_publish;
    QPushButton* m_discard;
    QPushButton* m_pairNext;
    QPushButton* m_complete;
    TeamListView* m_list;
    // The tournament as the section shows it now.
    std::optional<core::Tournament> m_shown;
    TeamRoundsView m_view;
    // The match cards whose "Match options" are open, by "<round>-<home team>".
    QSet<QString> m_openOptions;
};

} // namespace bv::teams
