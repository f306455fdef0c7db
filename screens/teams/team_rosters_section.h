#pragma once

// The teams and rosters of a team tournament: every team with its roster in registered board order,
// the registered players on no roster, and a search over both. From here the organizer adds a team
// or a player, opens a team in the team editor or a player's page, withdraws or reactivates a team
// and records a team's requested bye for the next round.

#include "screens/teams/team_tournament_screen.h"

#include <QSet>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QAction;
class QLabel;

namespace bv::kit {
class PageHeader;
}

namespace bv::teams {

class TeamListView;
struct TeamListRow;

class TeamRostersSection final : public TeamSectionView
{
    Q_OBJECT

public:
    explicit TeamRostersSection(TeamTournamentScreen& screen, QWidget* parent = nullptr);

    QWidget* header() const override;
    void refresh(const core::Tournament& tournament) override;
    TeamListView* rosterList() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<TeamListRow> rosterRows(const core::Tournament& tournament);
    void placeToolbar();
    // The expand or collapse icon of the header, in the colours of the theme.
    void paintToggleIcon();
    void refreshNow();

    kit::PageHeader* m_header;
    QToolButton* m_toggleAll;
    QWidget* m_toolbar;
    QBoxLayout* m_toolbarLayout;
    QLineEdit* m_search;
    QAction* m_clear;
    QWidget* m_buttons;
    QPushButton* m_addTeam;
    QPushButton* m_addPlayer;
    QLabel* m_note;
    TeamListView* m_list;
    QList<qint64> m_listedTeams;
    QSet<QString> m_openParticipation;
    // The unassigned panel's open state for its key (it starts afresh with every new query).
    QString m_unassignedKey;
    bool m_unassignedOpen = false;
    bool m_everyExpanded = false;
};

} // namespace bv::teams
