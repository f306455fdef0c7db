#pragma once

// The team standings of a team tournament with its team point assignments, where assignments are
// added and edited; the standings save and print as the team standings PDF.

#include "screens/teams/team_tournament_screen.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace bv::reports {
class ReportToolbar;
}

namespace bv::screens {
class TeamStandingsTable;
}

namespace bv::teams {

class TeamStandingsSection final : public TeamSectionView
{
    Q_OBJECT

public:
    explicit TeamStandingsSection(TeamTournamentScreen& screen, QWidget* parent = nullptr);

    QWidget* header() const override;
    void refresh(const core::Tournament& tournament) override;
    screens::TeamStandingsTable* table() const { return m_table; }

private:
    reports::ReportToolbar* m_toolbar;
    QPushButton* m_add;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QLabel* m_note;
    screens::TeamStandingsTable* m_table = nullptr;
    QWidget* m_assignments;
    QVBoxLayout* m_assignmentRows;
    std::optional<core::Tournament> m_shown;
};

} // namespace bv::teams
