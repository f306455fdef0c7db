#pragma once

// TeamTournamentScreen: sections 0 to 4 of a team tournament (overview, teams and rosters, team
// pairings, team standings, team reports) in one frame: the section's header, the error line of the
// last failed action and the section's content. One action of the screen runs at a time: a second
// request while one runs is dropped; a failure's sentence stays in the error line until the next
// action starts, and raises the failure count so that the choosers show the stored values again.
// Every change is one call into the team operations, handed the tournament as the screen shows it.

#include "core/tournament.h"
#include "reports/report_actions.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace bv::kit {
class ErrorNote;
}

namespace bv::reports {
class ReportToolbar;
}

namespace bv::shell {
class ShellHost;
}

namespace bv::store {
class WorkspaceController;
}

namespace bv::teams {

class TeamSectionView;

// What the team screens take from the application: the save and print services of the reports
// (the file dialogs save the text exports too).
struct TeamScreenServices
{
    reports::ReportServices reports;
};

// The view state of one team section; it lives as long as the section is shown.
struct TeamWorkspaceState
{
    // The team round the pairings section shows; none follows the newest.
    std::optional<qint64> chosenRound;
    QString rosterSearchText;
    QSet<qint64> expandedTeamNumbers;
    bool busy = false;
    int failureCount = 0;
    // The tournament as shown when a result or match-status menu opened; cleared when an action ends.
    std::optional<core::Tournament> actedOn;
    // The text of the last failed action.
    std::optional<QString> errorText;
};

class TeamTournamentScreen final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<QFuture<void>()>;

    TeamTournamentScreen(shell::ShellHost& shell, int section, TeamScreenServices services, QWidget* parent = nullptr);
    ~TeamTournamentScreen() override;

    shell::ShellHost& shell() const { return m_shell; }
    store::WorkspaceController& controller() const;
    const TeamScreenServices& services() const { return m_services; }
    TeamWorkspaceState& state() { return m_state; }
    const TeamWorkspaceState& state() const { return m_state; }
    // The selected tournament as listed now; null once none is selected.
    const core::Tournament* tournament() const;
    TeamSectionView* sectionView() const { return m_view; }

    // Runs one action of the screen: nothing while another runs; otherwise busy (error cleared)
    // until the action ends, its failure kept as the error text. The future ends with the action
    // and never fails.
    QFuture<void> runAction(const Action& action);
    // Rebuilds the section from the controller's selected tournament.
    void refresh();

signals:
    // The busy flag changed.
    void busyChanged(bool busy);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void finishAction(std::optional<QString> error);
    void placeContent();

    shell::ShellHost& m_shell;
    TeamScreenServices m_services;
    TeamWorkspaceState m_state;
    QWidget* m_column;
    kit::ErrorNote* m_error;
    TeamSectionView* m_view;
};

// One section's content inside the screen: a header part above the error line and a body below it.
class TeamSectionView : public QWidget
{
    Q_OBJECT

public:
    explicit TeamSectionView(TeamTournamentScreen& screen, QWidget* parent = nullptr);

    // Above the error line (null for none).
    virtual QWidget* header() const = 0;
    // Shows the tournament as listed now.
    virtual void refresh(const core::Tournament& tournament) = 0;

protected:
    TeamTournamentScreen& screen() const { return m_screen; }

private:
    TeamTournamentScreen& m_screen;
};

// The action button of the sections: an icon (17 px) and a label; disabled while the screen is busy
// or when not enabled.
QPushButton* teamSectionActionButton(const QString& key,
                                     const QString& label,
                                     const QString& icon = QStringLiteral("arrow_forward"),
                                     bool primary = false);

// The header of the team standings and team pairings tabs: the report toolbar from 700 units of
// width, below that the title with a menu of "Save PDF" and "Print" and the extras on a row under it.
// Both forms run the actions as actions of the screen (one at a time, a failure in its error line);
// the menu offers them only while enabled and the screen is not busy. The header takes the extras.
reports::ReportToolbar* buildTeamReportHeader(TeamTournamentScreen& screen,
                                              const QString& title,
                                              const TeamTournamentScreen::Action& save,
                                              const TeamTournamentScreen::Action& print,
                                              QList<QWidget*> extras = {});

// The empty-state text of a section, 28 px above and below.
QLabel* teamSectionNote(const QString& text, QWidget* parent = nullptr);

} // namespace bv::teams
