/*
 * Turns requests to open a team page, by direct call or by route path, into a page widget wired to
 * its save operation and to the shell's page stack. The open functions check what they need, build
 * the page and push it under its path; createTeamRoutePage goes from a path back to a page and
 * does not push. The save actions capture the controller by reference and the tournament, where
 * they need it, as a copy from the moment of opening. The path builders and the patterns in
 * createTeamRoutePage must stay in step.
 */
#include "screens/teams/team_pages.h"

#include "core/errors.h"
#include "core/result_corrections.h"
#include "rounds/correction_entry.h"
#include "rounds/team_round_operations.h"
#include "screens/rounds/board_correction_page.h"
#include "screens/teams/team_editor_page.h"
#include "screens/teams/team_lineup_page.h"
#include "screens/teams/team_match_correction_page.h"
#include "screens/teams/team_point_assignment_page.h"
#include "shell/shell_host.h"
#include "store/workspace_controller.h"
#include "teams/team_workspace_rules.h"

#include <QPointer>
#include <QRegularExpression>

namespace bv::teams {
namespace {

// Closes the page on the shell's stack when it is done, or on its back button unless it is saving.
template <typename Page>
QWidget* closingOnDone(shell::ShellHost& shell, Page* page)
{
    // The shell's widget is the context of both connections, so they end with it and the captured
    // shell reference is not used afterwards. The guard covers a page that has already been
    // deleted.
    QPointer<Page> guard(page);
    QObject::connect(page, &Page::finished, shell.widget(), [&shell, guard](bool saved) {
        if (guard) {
            shell.closePage(guard, saved);
        }
    });
    QObject::connect(page, &kit::KitPage::closeRequested, shell.widget(), [&shell, guard] {
        // While a save runs, the back button does nothing; the page then closes through finished,
        // or the user can go back once a failure has turned saving off.
        if (guard && !guard->isSaving()) {
            shell.closePage(guard, false);
        }
    });
    return page;
}

QWidget* editorPage(shell::ShellHost& shell, const core::Tournament& tournament, std::optional<qint64> team)
{
    std::optional<core::Team> edited;
    if (team) {
        edited = core::findTeamByNumber(*tournament.teamEvent, *team);
    }
    store::WorkspaceController& controller = shell.controller();
    // The team number the page was opened with goes to the save beside the edited team, so the
    // entry can still be found when its number was changed in the editor. No number means a new
    // team.
    auto* page = new TeamEditorPage(tournament.deepCopy(), edited, [&controller, team](const core::Team& saved) {
        return rounds::saveTeamDetails(controller, saved, team);
    });
    return closingOnDone(shell, page);
}

QWidget* lineupPage(shell::ShellHost& shell, const core::Tournament& shown, qint64 round, qint64 team)
{
    store::WorkspaceController& controller = shell.controller();
    // The copy is taken when the page opens, so the save refers to the tournament the user saw,
    // even if the caller's object has changed or gone by then.
    auto* page = new TeamLineupPage(
        shown, round, team, [&controller, copy = shown.deepCopy(), round, team](const QList<qint64>& lineup) {
            return rounds::updateTeamLineup(controller, copy, round, team, lineup);
        });
    return closingOnDone(shell, page);
}

QWidget* matchCorrectionPage(shell::ShellHost& shell, const core::Tournament& tournament, qint64 round, qint64 home)
{
    core::Tournament copy = tournament.deepCopy();
    // One JSON snapshot serves twice: the page's match is parsed from it, and the save later
    // passes it on unchanged as the state before the correction. Taking a fresh snapshot when
    // saving would lose what the user's edits were based on.
    const core::Json before = core::publishedGameJson(copy, round, home);
    const core::TeamMatch match = core::TeamMatch::fromJson(before);
    store::WorkspaceController& controller = shell.controller();
    auto* page = new TeamMatchCorrectionPage(
        copy,
        match,
        round,
        [&controller, copy, before, round](const core::TeamMatch& corrected,
                                           core::CorrectionTiming timing,
                                           const QString& reason,
                                           const QDateTime& reportedAt) {
            return rounds::recordResultCorrection(
                controller, copy, before, reason, corrected.toJson(), reportedAt, round, timing);
        });
    return closingOnDone(shell, page);
}

QWidget* boardCorrectionPage(
    shell::ShellHost& shell, const core::Tournament& tournament, qint64 round, qint64 board, qint64 home)
{
    screens::BoardCorrectionPage::Options options;
    options.tournament = tournament.deepCopy();
    options.round = round;
    options.board = board;
    options.homeTeam = home;
    store::WorkspaceController& controller = shell.controller();
    // Unlike the match correction, this page supplies both the before and the after state itself.
    // The capture copies options.tournament here, ahead of the std::move(options) below.
    options.onSave = [&controller, copy = options.tournament, round](const core::Json& before,
                                                                     const core::Json& after,
                                                                     core::CorrectionTiming timing,
                                                                     const QString& reason,
                                                                     const QDateTime& reportedAt) {
        return rounds::recordResultCorrection(controller, copy, before, reason, after, reportedAt, round, timing);
    };
    return closingOnDone(shell, new screens::BoardCorrectionPage(std::move(options)));
}

QWidget* assignmentPage(shell::ShellHost& shell, const core::Tournament& tournament, std::optional<int> position)
{
    std::optional<core::TeamPointAdjustment> assignment;
    const QList<core::TeamPointAdjustment>& list = tournament.teamEvent->adjustments;
    if (position) {
        // Positions count from 0, unlike round numbers. With two assignments, 0 and 1 are valid
        // and 2 gives null, which push answers with false.
        if (*position < 0 || *position >= list.size()) {
            return nullptr;
        }
        assignment = list[*position];
    }
    store::WorkspaceController& controller = shell.controller();
    // An empty assignment in the save action removes the one at the position; the position itself
    // is empty for a new assignment.
    auto* page = new TeamPointAssignmentPage(
        tournament,
        assignment,
        [&controller, position](std::optional<core::TeamPointAdjustment> saved, const QString& reason) {
            return rounds::saveTeamPointAssignment(controller, position, std::move(saved), reason);
        });
    return closingOnDone(shell, page);
}

bool holdsTeam(const core::Tournament& tournament, qint64 team)
{
    const QList<core::Team>& teams = tournament.teamEvent->teams;
    return std::any_of(teams.cbegin(), teams.cend(), [team](const core::Team& t) { return t.number == team; });
}

QFuture<QVariant> push(shell::ShellHost& shell, const QString& path, QWidget* page)
{
    // A page that could not be built gives a finished future holding false, the same value as a
    // page closed without saving, so callers need no separate case.
    if (page == nullptr) {
        return QtFuture::makeReadyFuture(QVariant(false));
    }
    return shell.pushPage(path, page);
}

} // namespace

QString teamEditorPath(std::optional<qint64> team)
{
    return team ? QStringLiteral("/teams/%1").arg(*team) : QStringLiteral("/teams/new");
}

// Takes the team before the round, while openTeamLineup takes the round first. Both are qint64, so
// a swapped call still compiles.
QString teamLineupPath(qint64 team, qint64 round)
{
    return QStringLiteral("/teams/%1/rounds/%2/lineup").arg(team).arg(round);
}

// Round 2 with home team 5 gives "/teams/rounds/2/match/5/correction".
QString teamMatchCorrectionPath(qint64 round, qint64 homeTeam)
{
    return QStringLiteral("/teams/rounds/%1/match/%2/correction").arg(round).arg(homeTeam);
}

QString teamBoardCorrectionPath(qint64 round, qint64 board)
{
    return QStringLiteral("/teams/rounds/%1/boards/%2/correction").arg(round).arg(board);
}

QString teamPointAssignmentPath(std::optional<int> position)
{
    // Tests whether a position is given, not its value: position 0 gives "/teams/adjustments/0",
    // not the path of a new assignment.
    return position ? QStringLiteral("/teams/adjustments/%1").arg(*position) : QStringLiteral("/teams/adjustments/new");
}

QFuture<QVariant>
openTeamEditor(shell::ShellHost& shell, const core::Tournament& tournament, std::optional<qint64> team)
{
    // Checked before the page is built, because editorPage takes a given number as that of an
    // existing team.
    if (team && !holdsTeam(tournament, *team)) {
        return QtFuture::makeReadyFuture(QVariant(false));
    }
    return push(shell, teamEditorPath(team), editorPage(shell, tournament, team));
}

QFuture<QVariant> openTeamLineup(shell::ShellHost& shell, const core::Tournament& shown, qint64 round, qint64 team)
{
    // The team must exist and also have a match in that round; otherwise there is no lineup to
    // edit.
    if (!holdsTeam(shown, team) || !teamMatchOf(shown, round, team)) {
        return QtFuture::makeReadyFuture(QVariant(false));
    }
    return push(shell, teamLineupPath(team, round), lineupPage(shell, shown, round, team));
}

QFuture<QVariant>
openTeamMatchCorrection(shell::ShellHost& shell, const core::Tournament& tournament, qint64 round, qint64 homeTeam)
{
    // Goes through the path instead of calling matchCorrectionPage, so the conditions in
    // createTeamRoutePage hold here too. The tournament is passed along so that the selected one
    // does not take its place.
    return push(shell,
                teamMatchCorrectionPath(round, homeTeam),
                createTeamRoutePage(shell, teamMatchCorrectionPath(round, homeTeam), &tournament));
}

QFuture<QVariant> openTeamBoardCorrection(
    shell::ShellHost& shell, const core::Tournament& tournament, qint64 round, qint64 board, qint64 homeTeam)
{
    return push(
        shell, teamBoardCorrectionPath(round, board), boardCorrectionPage(shell, tournament, round, board, homeTeam));
}

QFuture<QVariant>
openTeamPointAssignment(shell::ShellHost& shell, const core::Tournament& tournament, std::optional<int> position)
{
    return push(shell, teamPointAssignmentPath(position), assignmentPage(shell, tournament, position));
}

QWidget* createTeamRoutePage(shell::ShellHost& shell, const QString& path, const core::Tournament* tournament)
{
    if (tournament == nullptr) {
        tournament = shell.controller().selectedTournament();
    }
    if (tournament == nullptr || !tournament->teamEvent) {
        return nullptr;
    }
    // The patterns are anchored at both ends and exclude one another, so the order of the tests
    // below does not matter. "/teams/7" fits the editor alone, since "/teams/7/rounds/2/lineup"
    // has text after the number.
    static const QRegularExpression editor(QStringLiteral("^/teams/(new|\\d+)$"));
    static const QRegularExpression lineup(QStringLiteral("^/teams/(\\d+)/rounds/(\\d+)/lineup$"));
    static const QRegularExpression match(QStringLiteral("^/teams/rounds/(\\d+)/match/(\\d+)/correction$"));
    static const QRegularExpression adjustment(QStringLiteral("^/teams/adjustments/(new|\\d+)$"));
    if (const QRegularExpressionMatch m = editor.match(path); m.hasMatch()) {
        if (m.captured(1) == u"new") {
            return editorPage(shell, *tournament, std::nullopt);
        }
        const qint64 team = m.captured(1).toLongLong();
        return holdsTeam(*tournament, team) ? editorPage(shell, *tournament, team) : nullptr;
    }
    if (const QRegularExpressionMatch m = lineup.match(path); m.hasMatch()) {
        const qint64 team = m.captured(1).toLongLong();
        const qint64 round = m.captured(2).toLongLong();
        return holdsTeam(*tournament, team) && teamMatchOf(*tournament, round, team)
                   ? lineupPage(shell, *tournament, round, team)
                   : nullptr;
    }
    if (const QRegularExpressionMatch m = match.match(path); m.hasMatch()) {
        const qint64 round = m.captured(1).toLongLong();
        const qint64 home = m.captured(2).toLongLong();
        const std::optional<core::TeamMatch> found = teamMatchOf(*tournament, round, home);
        const QList<core::TeamRound>& rounds = tournament->teamEvent->rounds;
        // A match is also found by its away team, hence the comparison: if team 2 plays away to
        // team 1, the path with 2 gives null and the path with 1 opens the page. Testing found
        // first matters, because the later conditions read the match and rounds[round - 1], where
        // round 2 is index 1.
        if (!found || found->home != home || found->away == 0 || !rounds[round - 1].published) {
            return nullptr;
        }
        return matchCorrectionPage(shell, *tournament, round, home);
    }
    if (const QRegularExpressionMatch m = adjustment.match(path); m.hasMatch()) {
        if (m.captured(1) == u"new") {
            return assignmentPage(shell, *tournament, std::nullopt);
        }
        // The upper bound is left to assignmentPage: with a single assignment,
        // "/teams/adjustments/1" gives null.
        return assignmentPage(shell, *tournament, m.captured(1).toInt());
    }
    return nullptr;
}

} // namespace bv::teams
