#pragma once

// The Overview of a team tournament: its name with the counts of teams, boards and rounds, its
// status badges, "Reopen tournament" for a finished one, and the matches of the last team round,
// each of which opens the team pairings.

#include "screens/teams/team_tournament_screen.h"

class QLabel;
class QPushButton;

namespace bv::kit {
class PageHeader;
}

namespace bv::screens {
class ChoiceSlot;
}

namespace bv::teams {

class TeamListView;

class TeamOverviewSection final : public TeamSectionView
{
    Q_OBJECT

public:
    explicit TeamOverviewSection(TeamTournamentScreen& screen, QWidget* parent = nullptr);

    QWidget* header() const override;
    void refresh(const core::Tournament& tournament) override;
    TeamListView* matchList() const { return m_list; }

private:
    kit::PageHeader* m_header;
    QWidget* m_badges;
    QString m_badgeSignature;
    QPushButton* m_reopen;
    QLabel* m_note;
    QLabel* m_heading;
    TeamListView* m_list;
};

} // namespace bv::teams
