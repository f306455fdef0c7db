// The team workspace in the running shell, over the real controller, database and team engine.
#include "core/entrant_registration.h"
#include "core/errors.h"
#include "core/team_match_points.h"
#include "core/team_validation.h"
#include "pairing/team/testing/team_fixtures.h"
#include "reports/layout/testing/pdf_tools.h"
#include "rounds/team_round_operations.h"
#include "screens/common/choice_chip.h"
#include "screens/rounds/round_chooser.h"
#include "screens/standings/team_standings_table.h"
#include "screens/teams/testing/team_shell_fixture.h"
#include "screens/tournaments/tournament_wizard.h"
#include "shell/kit/choices.h"
#include "store/workspace_repository.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>

namespace bv::teams {
namespace {

using core::GameResult;
namespace fixtures = bv::pairing::team::fixtures;

// Gives a null string when the file cannot be opened, so a failed export shows up in the caller's
// check of the text. The file is opened without QIODevice::Text, which leaves "\r\n" untouched;
// the header check and the split on "\r\n" further down depend on that.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns the bytes undecoded, because a PDF is binary and a detour through UTF-8 text would alter
// it. An unreadable file gives an empty array.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds the steps that several tests repeat. The helpers act through the widgets, as a user would,
// and read the outcome from the controller's selected tournament. An ASSERT inside a helper only
// returns from that helper, which is why the calls are wrapped in ASSERT_NO_FATAL_FAILURE; without
// the wrapper the test would go on after a failed step.
class TeamWorkspaceTest : public testing::TeamShellFixture
{
protected:
    // Dereferences the selection unchecked, so a tournament must be selected before the first
    // call. It asks the controller again on each call and so follows the changes that actions
    // store.
    const core::Tournament& shown() const { return *controller->selectedTournament(); }
    // Needs a team event with at least one round; the tests wait for the round count to change
    // before they come here.
    const core::TeamRound& lastRound() const { return shown().teamEvent->rounds.last(); }

    // Creates a team through the team editor with the given players, in roster order.
    void addTeam(const QString& name, const QList<qint64>& players)
    {
        click(QStringLiteral("team-add-team"));
        // A failed assertion inside click() ends only click(), so the open editor is checked here
        // before anything is typed into it.
        ASSERT_NE(find(QStringLiteral("team-editor")), nullptr);
        type(QStringLiteral("team-name"), name);
        for (const qint64 number : players) {
            // The order of these presses becomes the roster order, which the test compares
            // afterwards.
            ASSERT_NO_FATAL_FAILURE(
                press(QStringLiteral("team-available-players"), QStringLiteral("team-roster-add-%1").arg(number)));
        }
        // Taken before the save is clicked, since the new team may be stored at any moment after
        // that. The comparison below then proves that one save added exactly one team.
        const qsizetype before = shown().teamEvent->teams.size();
        click(QStringLiteral("team-editor-save"));
        ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-editor")) == nullptr; }));
        ASSERT_EQ(shown().teamEvent->teams.size(), before + 1);
    }

    // Enters a result on every open board of the last round, through the result menus.
    void enterEveryResult(GameResult result)
    {
        // A copy, because each pick below stores a changed tournament while the loops are still
        // running. The copied results stay as they were at the start, which is enough here: each
        // board is visited once.
        const core::TeamRound round = lastRound();
        for (const core::TeamMatch& match : round.matches) {
            // A match with away number 0 has no opponent, and a forfeited match is decided without
            // its boards, so neither gets board results here.
            if (match.away == 0 || match.forfeited) {
                continue;
            }
            for (const core::MatchBoard& board : match.boards) {
                if (board.result != GameResult::pending) {
                    continue;
                }
                // The key carries the board's current result and the screen's failure count. The
                // count is read afresh for each board, because a failed action raises it and the
                // old keys then find nothing. Round 2, home team 3, board 1 with no failure so far
                // gives "team-result-2-3-1-pending-0".
                const QString key = QStringLiteral("team-result-%1-%2-%3-pending-%4")
                                        .arg(round.number)
                                        .arg(match.home)
                                        .arg(board.board)
                                        .arg(visibleScreen()->state().failureCount);
                ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("team-match-list"), key, core::gameResultName(result)));
                // The next pick has to wait for this one to end, as the screen drops an action
                // requested while another runs.
                ASSERT_TRUE(idle());
            }
        }
    }
};

// A whole team event run in the window: created in the wizard, teams registered with their rosters,
// rounds paired, lineups set, results and a forfeit entered, rounds published, a published match
// corrected, team points assigned, the standings followed and the team files saved.
TEST_F(TeamWorkspaceTest, aWholeTeamEventRunsInTheWindow)
{
    // Receives the exported files; the directory and its content are removed when the test ends.
    QTemporaryDir out;
    // With no tournament to select, the fixture opens the tournaments section, where the button
    // for a new one is.
    start({});
    click(QStringLiteral("tournaments-new"));
    type(QStringLiteral("Tournament name"), QStringLiteral("City Team Cup"));
    click(QStringLiteral("wizard-next"));
    click(QStringLiteral("team-tournament"));
    type(QStringLiteral("Rounds"), QStringLiteral("3"));
    click(QStringLiteral("wizard-next"));
    type(QStringLiteral("Boards per match"), QStringLiteral("2"));
    auto* step = find<screens::TournamentWizard>(QStringLiteral("tournament-wizard"));
    ASSERT_NE(step, nullptr);
    // Jumps to step 4 through the step menu by triggering its action directly, so no popup has to
    // be opened. The short wait afterwards lets queued events run before the save button is looked
    // up.
    step->stepMenu()->findChild<QAction*>(QStringLiteral("wizard-menu-step-4"))->trigger();
    QTest::qWait(5);
    click(QStringLiteral("wizard-save"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("tournament-wizard")) == nullptr; }));
    ASSERT_NE(controller->selectedTournament(), nullptr);
    ASSERT_TRUE(shown().teamEvent.has_value());
    EXPECT_EQ(shown().teamEvent->boardCount, 2);
    shell->selectSection(shell::section::Overview);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-overview")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("team-overview-subtitle"))->text(),
              QString::fromUtf8("0 teams · 2 boards · 0 / 3 rounds"));

    // Entrants come from the players screens; here they are registered straight away.
    QList<core::TournamentPlayer> entrants;
    // The ratings fall in steps of 25, from 2275 for player 1 to 2075 for player 9, so no two
    // entrants are rated alike.
    for (int n = 1; n <= 9; ++n) {
        core::TournamentPlayer player(QStringLiteral("Player %1").arg(n), 0);
        player.rating = 2300 - 25 * n;
        entrants.append(player);
    }
    // The list is captured by value, so the change does not depend on this local variable however
    // late it runs. The outcome is compared as text, which puts a failure's description into the
    // test output.
    ASSERT_EQ(store::testing::outcome(controller->updateTournament(
                  [entrants](core::Tournament& t) { core::registerEntrants(t, entrants); }, shown().id)),
              QStringLiteral("<ok>"));

    // Teams and rosters: the unassigned players are listed until they have teams.
    shell->selectSection(shell::section::Players);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-rosters")) != nullptr; }));
    auto* rosters = find<TeamListView>(QStringLiteral("team-roster-list"));
    ASSERT_NE(rosters, nullptr);
    ASSERT_GE(rosters->listModel()->rowOfKey(QStringLiteral("team-player-unassigned-9")), 0);
    // The numbers are read back from the stored players instead of being assumed from the loop
    // above; the rosters and lineups below refer to them by position in this list.
    QList<qint64> numbers;
    for (const core::TournamentPlayer& p : shown().players) {
        numbers.append(p.number);
    }
    // The rosters take 3 + 2 + 2 + 2 = 9 players, so nobody is left over and the unassigned group
    // must disappear. Only the Rooks have more players than the two boards, which gives them a
    // reserve for the lineup change.
    ASSERT_NO_FATAL_FAILURE(addTeam(QStringLiteral("Rooks"), {numbers[0], numbers[1], numbers[2]}));
    ASSERT_NO_FATAL_FAILURE(addTeam(QStringLiteral("Knights"), {numbers[3], numbers[4]}));
    ASSERT_NO_FATAL_FAILURE(addTeam(QStringLiteral("Bishops"), {numbers[5], numbers[6]}));
    ASSERT_NO_FATAL_FAILURE(addTeam(QStringLiteral("Pawns"), {numbers[7], numbers[8]}));
    EXPECT_EQ(shown().teamEvent->teams[0].roster, (QList<qint64>{numbers[0], numbers[1], numbers[2]}));
    // rowOfKey gives -1 for a key that is not listed.
    EXPECT_EQ(rosters->listModel()->rowOfKey(QStringLiteral("unassigned-%1-").arg(shown().id)), -1);

    // Pairing: a draft with fixed labels and the lineups offered.
    shell->selectSection(shell::section::Rounds);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-start-first-round")) != nullptr; }));
    click(QStringLiteral("team-start-first-round"));
    ASSERT_TRUE(settle([&] { return shown().teamEvent->rounds.size() == 1; }));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-publish-pairings")) != nullptr; }));
    const qint64 rooks = shown().teamEvent->teams[0].number;
    // The Rooks may have been paired as the away team, while the result keys name the home team,
    // so the match is looked up first and its home number used.
    const core::TeamMatch rooksMatch = *teamMatchOf(shown(), 1, rooks);
    // While the round is a draft, no result menu is offered for its boards.
    EXPECT_EQ(
        control(QStringLiteral("team-match-list"), QStringLiteral("team-result-1-%1-1-pending-0").arg(rooksMatch.home)),
        nullptr);

    // The reserve plays board 2 for the Rooks.
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("team-match-list"), QStringLiteral("team-lineup-1-%1").arg(rooks)));
    ASSERT_NE(find(QStringLiteral("team-lineup-page")), nullptr);
    // Board 2 goes to the third player of the roster. The stored lineup must then be the first and
    // third player, with the second left out.
    choose(QStringLiteral("team-lineup-board-2"), numbers[2]);
    click(QStringLiteral("team-lineup-save"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-lineup-page")) == nullptr; }));
    EXPECT_EQ(lineupOf(*teamMatchOf(shown(), 1, rooks), rooks), (QList<qint64>{numbers[0], numbers[2]}));

    click(QStringLiteral("team-publish-pairings"));
    ASSERT_TRUE(settle([&] { return lastRound().published; }));
    // A published round does not yet mean that the action has ended. Without this wait the first
    // result could be requested while the screen is still busy, and would be dropped.
    ASSERT_TRUE(idle());

    // One match by board results, the other by a forfeit from its options.
    const core::TeamMatch first = lastRound().matches[0];
    const core::TeamMatch second = lastRound().matches[1];
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("team-match-list"),
                                 QStringLiteral("team-result-1-%1-1-pending-0").arg(first.home),
                                 QStringLiteral("white")));
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastRound().matches[0].boards[0].result, GameResult::white);
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("team-match-list"),
                                 QStringLiteral("team-result-1-%1-2-pending-0").arg(first.home),
                                 QStringLiteral("draw")));
    ASSERT_TRUE(idle());
    // Decided boards offer their correction instead of the menu.
    EXPECT_NE(control(QStringLiteral("team-match-list"), QStringLiteral("team-correct-board-1-%1-1").arg(first.home)),
              nullptr);
    // The forfeit menu belongs to the match's options, so the options row is tapped open before
    // the menu is looked up.
    ASSERT_NO_FATAL_FAILURE(
        tapRow(QStringLiteral("team-match-list"), QStringLiteral("team-match-options-1-%1").arg(second.home)));
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("team-match-list"),
                                 QStringLiteral("match-forfeit-1-%1--0").arg(second.home),
                                 QStringLiteral("away")));
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastRound().matches[1].forfeited, QStringLiteral("away"));

    // Round 2, paired, published and played.
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-pair-next-round")) != nullptr; }));
    click(QStringLiteral("team-pair-next-round"));
    ASSERT_TRUE(settle([&] { return shown().teamEvent->rounds.size() == 2; }));
    ASSERT_TRUE(idle());
    click(QStringLiteral("team-publish-pairings"));
    ASSERT_TRUE(settle([&] { return lastRound().published; }));
    ASSERT_TRUE(idle());
    ASSERT_NO_FATAL_FAILURE(enterEveryResult(GameResult::draw));
    EXPECT_TRUE(core::isTeamRoundComplete(lastRound()));

    // Correct the first match of round 1, now an earlier round: board 2 was won by Black.
    auto* chips = find<kit::KitChoiceChips>(QStringLiteral("roundChips"));
    ASSERT_NE(chips, nullptr);
    // The first chip is round 1. Choosing it sets chosenRound, so the section stops following the
    // newest round; the button for the next pairing is then expected to be gone.
    QTest::mouseClick(chips->tabs().first(), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return visibleScreen()->state().chosenRound == 1; }));
    EXPECT_EQ(find(QStringLiteral("team-pair-next-round")), nullptr);
    ASSERT_NO_FATAL_FAILURE(
        press(QStringLiteral("team-match-list"), QStringLiteral("team-correct-match-1-%1").arg(first.home)));
    ASSERT_NE(find(QStringLiteral("team-match-correction")), nullptr);
    auto* save = find<QPushButton>(QStringLiteral("team-correction-save"));
    EXPECT_FALSE(save->isEnabled()) << "a timing must be chosen first";
    choose(QStringLiteral("team-correction-result-2"), QStringLiteral("black"));
    click(QStringLiteral("correction-timing-beforeNextRoundEnd"));
    ASSERT_TRUE(save->isEnabled());
    click(QStringLiteral("team-correction-save"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-match-correction")) == nullptr; }));
    ASSERT_EQ(shown().resultCorrections.size(), 1);
    // Index 1 is board 2, entered as a draw earlier. The correction replaces that result in the
    // stored round and also leaves one entry in resultCorrections.
    EXPECT_EQ(shown().teamEvent->rounds[0].matches[0].boards[1].result, GameResult::black);

    // A point assignment moves the standings.
    shell->selectSection(shell::section::Standings);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-add-point-assignment")) != nullptr; }));
    click(QStringLiteral("team-add-point-assignment"));
    ASSERT_NE(find(QStringLiteral("team-point-assignment-page")), nullptr);
    auto* mp = find<QLineEdit>(QStringLiteral("team-assignment-mp"));
    mp->setText(QStringLiteral("-1.0"));
    auto* teams = find<QListWidget>(QStringLiteral("team-assignment-teams"));
    teams->item(0)->setCheckState(Qt::Checked);
    // Points and team are set but the reason is still empty, so this save must leave the page
    // open. It is checked at once, without waiting for the page to close; the second save, made
    // with a reason, has to close it.
    click(QStringLiteral("team-assignment-save"));
    EXPECT_NE(find(QStringLiteral("team-point-assignment-page")), nullptr) << "a reason is required";
    // The reason is a multi-line field, which the type() helper cannot find because it looks for a
    // QLineEdit.
    find<QPlainTextEdit>(QStringLiteral("team-assignment-reason"))->setPlainText(QStringLiteral("Late arrival"));
    click(QStringLiteral("team-assignment-save"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-point-assignment-page")) == nullptr; }));
    ASSERT_EQ(shown().teamEvent->adjustments.size(), 1);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-point-assignment-0")) != nullptr; }));
    auto* table = find<screens::TeamStandingsTable>(QStringLiteral("team-standings"));
    ASSERT_NE(table, nullptr);
    for (const screens::TeamStandingEntry& entry : table->standings().teams) {
        if (entry.number == rooks) {
            EXPECT_EQ(entry.name, QStringLiteral("Rooks"));
        }
    }

    // The team files.
    shell->selectSection(shell::section::Reports);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-export-standings-csv")) != nullptr; }));
    const QString csv = out.filePath(QStringLiteral("standings.csv"));
    // The answer has to be queued before the click, because the export asks the fake dialog for
    // its path while it runs.
    dialogs->queueSaveAnswer(csv);
    click(QStringLiteral("team-export-standings-csv"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(readFile(csv).startsWith(QStringLiteral("Rank,Team,Match points,Game points,EMGSB,BH:MP,MPvGP\r\n")));
    // The commas on both sides make sure that the name stands as a whole field and not as part of
    // a longer one.
    EXPECT_TRUE(readFile(csv).contains(QStringLiteral(",Rooks,")));
    const QString boards = out.filePath(QStringLiteral("boards.csv"));
    dialogs->queueSaveAnswer(boards);
    click(QStringLiteral("team-export-boards-csv"));
    ASSERT_TRUE(idle());
    // split() keeps empty pieces, so a line break after the last row would count as one more piece
    // than the 5 expected here.
    EXPECT_EQ(readFile(boards).split(QStringLiteral("\r\n")).size(), 1 + 4);
    const QString pdf = out.filePath(QStringLiteral("standings.pdf"));
    dialogs->queueSaveAnswer(pdf);
    click(QStringLiteral("team-export-standings-pdf"));
    // The file can exist before it is completely written, so the end of the action is awaited as
    // well before the content is read.
    ASSERT_TRUE(settle([&] { return QFile::exists(pdf); }));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(reports::testing::pdfText(readBytes(pdf)).contains(QStringLiteral("Rooks")));
    const QString pairings = out.filePath(QStringLiteral("pairings.pdf"));
    dialogs->queueSaveAnswer(pairings);
    click(QStringLiteral("team-export-pairings-pdf"));
    ASSERT_TRUE(settle([&] { return QFile::exists(pairings); }));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(reports::testing::pdfText(readBytes(pairings)).contains(QString::fromUtf8("Team pairings · Round 2")));
    // Collects the proposed names in the order of the requests. Comparing the whole list shows
    // that each of the four exports asked for a path exactly once, and that the pairings file is
    // named after round 2, the newest.
    const QStringList proposed = [&] {
        QStringList names;
        for (const platform::FakeFileDialogs::Request& request : dialogs->saveRequests()) {
            names.append(request.proposedName);
        }
        return names;
    }();
    EXPECT_EQ(proposed,
              (QStringList{QStringLiteral("City Team Cup-team-standings.csv"),
                           QStringLiteral("City Team Cup-team-boards.csv"),
                           QStringLiteral("City Team Cup-team-standings.pdf"),
                           QStringLiteral("City Team Cup-team-round-2.pdf")}));
    EXPECT_TRUE(errorLine().isEmpty()) << errorLine().toStdString();
}

// Four teams of two boards and three players, round 1 published and every board still open.
core::Tournament publishedLeague()
{
    core::Tournament t = fixtures::makeTeamTournament(4, 2, 3, 3);
    t.name = QStringLiteral("Club League");
    // The fixed pairs 1-2 and 3-4 let the tests write their keys out, with home teams 1 and 3. The
    // drawn results given here are taken back by the loop below.
    fixtures::addRound(t, {{1, 2, 'D'}, {3, 4, 'D'}});
    for (core::TeamMatch& match : t.teamEvent->rounds[0].matches) {
        for (core::MatchBoard& board : match.boards) {
            board.result = GameResult::pending;
        }
    }
    // Needed after the boards of the team rounds are edited directly, so that the individual
    // rounds kept beside them agree. The tests below do the same after their own edits.
    core::rebuildIndividualRounds(t);
    return t;
}

// A second writer (a synchronization, another window) stores the tournament while the screen shows
// the old one: the action carries the tournament as shown and is refused; the error stays until
// the next action starts and the chooser shows the stored value again.
TEST_F(TeamWorkspaceTest, anActionOnAStaleTournamentIsRefusedAndItsChooserShowsTheStoredValue)
{
    start({publishedLeague()}, shell::section::Rounds);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-match-list")) != nullptr; }));
    const QString key = QStringLiteral("team-result-1-1-1-pending-0");
    auto* menu = qobject_cast<OverlayComboBox*>(control(QStringLiteral("team-match-list"), key));
    ASSERT_NE(menu, nullptr);
    // Opening the menu makes the screen remember the tournament as shown at that moment. This must
    // happen before the other writer stores its version; opened later, the menu could remember a
    // newer state and the test would prove nothing.
    menu->showPopup();
    menu->hidePopup();

    // The other writer enters that very board first, behind the controller's back.
    core::Tournament stored = shown().deepCopy();
    stored.teamEvent->rounds[0].matches[0].boards[0].result = GameResult::black;
    core::rebuildIndividualRounds(stored);
    QList<core::Tournament> batch{stored};
    // Saving through the repository goes past the controller, which therefore still has the board
    // as pending when the choice is made.
    m_repository.saveTournaments(batch);

    const int index = menu->findData(QStringLiteral("white"));
    menu->setCurrentIndex(index);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand.
    emit menu->activated(index);
    ASSERT_TRUE(idle());
    EXPECT_EQ(errorLine(), QStringLiteral("This game changed. Review the current board before entering a result."));
    EXPECT_EQ(visibleScreen()->state().failureCount, 1);
    // Nothing of the screen's choice was stored; the board shows what is stored.
    EXPECT_EQ(shown().teamEvent->rounds[0].matches[0].boards[0].result, GameResult::black);
    // The old key is gone for two reasons: the board is no longer pending, and the failure count
    // in the key has gone from 0 to 1. Being decided, the board now offers its correction.
    EXPECT_EQ(control(QStringLiteral("team-match-list"), key), nullptr);
    EXPECT_NE(control(QStringLiteral("team-match-list"), QStringLiteral("team-correct-board-1-1-1")), nullptr);

    // The match status is refused the same way when the stored tournament moved on.
    ASSERT_NO_FATAL_FAILURE(tapRow(QStringLiteral("team-match-list"), QStringLiteral("team-match-options-1-3")));
    // The key ends in 1 because one action has failed by now; the second refusal below turns it
    // into 2.
    auto* status = qobject_cast<OverlayComboBox*>(
        control(QStringLiteral("team-match-list"), QStringLiteral("match-forfeit-1-3--1")));
    ASSERT_NE(status, nullptr);
    // The remembered tournament was cleared when the last action ended, so this menu has to be
    // opened again to record the current one.
    status->showPopup();
    status->hidePopup();
    core::Tournament moved = shown().deepCopy();
    // Only the name changes and the match itself stays as it was. For a match status, any such
    // difference between the shown and the stored tournament is enough to test the refusal.
    moved.name = QStringLiteral("Club League 2026");
    QList<core::Tournament> renamed{moved};
    m_repository.saveTournaments(renamed);
    status->setCurrentIndex(status->findData(QStringLiteral("home")));
    emit status->activated(status->currentIndex());
    ASSERT_TRUE(idle());
    EXPECT_EQ(errorLine(),
              QStringLiteral("The tournament changed. Review the current match before changing its lineup or status."));
    EXPECT_FALSE(shown().teamEvent->rounds[0].matches[1].forfeited.has_value());
    EXPECT_NE(control(QStringLiteral("team-match-list"), QStringLiteral("match-forfeit-1-3--2")), nullptr);

    // The next action clears the error as soon as it starts.
    QPromise<void> slow;
    // A started but unfinished promise keeps the action running, so the check below sees that the
    // error is cleared at the start and not at the end. The promise is finished before the test
    // leaves, which lets the screen become idle again.
    slow.start();
    visibleScreen()->runAction([&slow] { return slow.future(); });
    EXPECT_TRUE(errorLine().isEmpty());
    slow.finish();
    ASSERT_TRUE(idle());
}

TEST_F(TeamWorkspaceTest, aSecondActionWhileOneRunsIsDroppedAndTheButtonsWait)
{
    core::Tournament t = publishedLeague();
    // Turns the round back into a draft, the state in which the publish and discard buttons are on
    // show.
    t.teamEvent->rounds[0].published = false;
    core::rebuildIndividualRounds(t);
    start({t}, shell::section::Rounds);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-publish-pairings")) != nullptr; }));
    TeamTournamentScreen* s = visibleScreen();
    QPromise<void> first;
    first.start();
    // Counts how often an action's function is really called. A dropped request must not even call
    // its function, so the count stays at 1 after the second runAction.
    int runs = 0;
    s->runAction([&] {
        ++runs;
        return first.future();
    });
    // Checked without waiting: the screen is busy as soon as runAction returns.
    EXPECT_TRUE(s->state().busy);
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("team-publish-pairings"))->isEnabled());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("team-discard-draft"))->isEnabled());
    s->runAction([&] {
        ++runs;
        return QtFuture::makeReadyFuture();
    });
    EXPECT_EQ(runs, 1);
    first.finish();
    ASSERT_TRUE(idle());
    EXPECT_FALSE(s->state().busy);
    ASSERT_TRUE(find<QPushButton>(QStringLiteral("team-publish-pairings"))->isEnabled());
    // Two quick presses publish once.
    click(QStringLiteral("team-publish-pairings"));
    // After the first press the button may be gone, disabled or still enabled. The click() helper
    // would fail in the first two cases, so the second press is sent by hand and only where a user
    // could make it; the outcome must be the same in each case.
    QWidget* again = find(QStringLiteral("team-publish-pairings"));
    if (again != nullptr && again->isEnabled()) {
        QTest::mouseClick(again, Qt::LeftButton);
    }
    ASSERT_TRUE(idle());
    EXPECT_TRUE(shown().teamEvent->rounds[0].published);
    EXPECT_TRUE(errorLine().isEmpty()) << errorLine().toStdString();
}

TEST_F(TeamWorkspaceTest, participationAndByesAreChangedFromTheRosterCards)
{
    core::Tournament t = publishedLeague();
    // Draws on all boards complete round 1 before the test turns to participation.
    for (core::TeamMatch& match : t.teamEvent->rounds[0].matches) {
        for (core::MatchBoard& board : match.boards) {
            board.result = GameResult::draw;
        }
    }
    // Index 1 is team number 2, and the bye is stored under round 2, which is not paired yet.
    t.teamEvent->teams[1].byes.insert(2, QStringLiteral("F"));
    core::rebuildIndividualRounds(t);
    start({t}, shell::section::Players);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-roster-list")) != nullptr; }));
    const QString list = QStringLiteral("team-roster-list");
    // The bye and withdrawal controls lie two levels down: the team's card is opened first, then
    // its participation row.
    ASSERT_NO_FATAL_FAILURE(tapRow(list, QStringLiteral("team-roster-2")));
    ASSERT_NO_FATAL_FAILURE(tapRow(list, QStringLiteral("participation-%1-2").arg(t.id)));
    auto* bye = qobject_cast<QComboBox*>(control(list, QStringLiteral("team-bye-2-1")));
    ASSERT_NE(bye, nullptr);
    EXPECT_EQ(bye->currentText(), QStringLiteral("Full bye (imported)"));
    ASSERT_NO_FATAL_FAILURE(pick(list, QStringLiteral("team-bye-2-1"), QStringLiteral("H")));
    ASSERT_TRUE(idle());
    EXPECT_EQ(*shown().teamEvent->teams[1].byes.find(2), QStringLiteral("H"));
    EXPECT_EQ(shown().audit.last().at("action"), "Updated team participation");
    // The imported full bye, once replaced, is no longer offered.
    ASSERT_NE(qobject_cast<QComboBox*>(control(list, QStringLiteral("team-bye-2-1"))), nullptr);
    // The control is looked up again after the action instead of reusing the earlier pointer, as
    // the list may have replaced it when it refreshed.
    EXPECT_EQ(qobject_cast<QComboBox*>(control(list, QStringLiteral("team-bye-2-1")))->findData(QStringLiteral("F")),
              -1);
    ASSERT_NO_FATAL_FAILURE(press(list, QStringLiteral("team-active-2-0")));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(shown().teamEvent->teams[1].active);
    EXPECT_EQ(shown().audit.last().at("action"), "Withdrew team");

    // The search lists matching teams expanded and filters the unassigned players.
    type(QStringLiteral("team-roster-search"), QStringLiteral("player 4"));
    auto* view = find<TeamListView>(list);
    // With three players to a team, player 4 is the first of team 2. That team is therefore listed
    // with its player row showing, while team 1 drops out of the list.
    EXPECT_GE(view->listModel()->rowOfKey(QStringLiteral("team-player-2-4")), 0);
    EXPECT_EQ(view->listModel()->rowOfKey(QStringLiteral("team-roster-1")), -1);
    type(QStringLiteral("team-roster-search"), QStringLiteral("nobody"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("team-section-note"))->text(),
              QStringLiteral("No teams or players match your search."));
}

// The team rounds page draws its round chooser once: in the "Follow latest" state a new organizer
// starts in, after the first pairing, after publishing and after the next pairing. (A chooser shown
// for the first round used to lay its chips and its compact form side by side.)
TEST_F(TeamWorkspaceTest, theRoundChooserIsDrawnOnceAfterEveryPairing)
{
    core::Tournament t = fixtures::makeTeamTournament(4, 2, 3, 2);
    start({t}, shell::section::Rounds);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-start-first-round")) != nullptr; }));
    const auto drawnOnce = [&](const char* when) {
        SCOPED_TRACE(when);
        // findChildren also returns hidden choosers, so only the visible ones are counted. The
        // local name hides the fixture's shown() within this lambda.
        QList<screens::RoundChooser*> shown;
        for (screens::RoundChooser* c : shell->findChildren<screens::RoundChooser*>()) {
            if (c->isVisible()) {
                shown.append(c);
            }
        }
        ASSERT_EQ(shown.size(), 1);
        screens::RoundChooser* chooser = shown.first();
        QList<QWidget*> parts;
        int follow = 0;
        int forms = 0;
        // Only direct children are compared: they share the chooser's coordinates, whereas a
        // deeper widget would lie inside its own parent and be taken for an overlap.
        for (QWidget* part : chooser->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible()) {
                continue;
            }
            follow += part->objectName() == u"results-round-0" ? 1 : 0;
            // The || binds tighter than ?:, so either form adds 1. A total of 2 would mean both
            // are drawn, 0 that neither is.
            forms += part->objectName() == u"roundChips" || part->objectName() == u"chooseRoundButton" ? 1 : 0;
            for (QWidget* other : std::as_const(parts)) {
                EXPECT_FALSE(part->geometry().intersects(other->geometry()))
                    << part->objectName().toStdString() << " over " << other->objectName().toStdString();
            }
            // Added after the comparison, so a part is not compared with itself and each pair is
            // checked once; three visible parts give three comparisons.
            parts.append(part);
        }
        EXPECT_EQ(follow, 1) << "one \"Follow latest\"";
        EXPECT_EQ(forms, 1) << "the chips or the compact form, not both";
        ASSERT_NE(chooser->followLatestChip(), nullptr);
        EXPECT_TRUE(chooser->followLatestChip()->isChecked());
    };

    click(QStringLiteral("team-start-first-round"));
    ASSERT_TRUE(settle([&] { return shown().teamEvent->rounds.size() == 1; }));
    ASSERT_TRUE(idle());
    ASSERT_NO_FATAL_FAILURE(drawnOnce("a first draft"));
    click(QStringLiteral("team-publish-pairings"));
    ASSERT_TRUE(settle([&] { return lastRound().published; }));
    ASSERT_TRUE(idle());
    ASSERT_NO_FATAL_FAILURE(drawnOnce("round 1 published"));
    // The next pairing is offered once round 1 is complete, so all four boards are filled in
    // first.
    ASSERT_NO_FATAL_FAILURE(enterEveryResult(GameResult::draw));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-pair-next-round")) != nullptr; }));
    click(QStringLiteral("team-pair-next-round"));
    ASSERT_TRUE(settle([&] { return shown().teamEvent->rounds.size() == 2; }));
    ASSERT_TRUE(idle());
    ASSERT_NO_FATAL_FAILURE(drawnOnce("round 2 paired"));
}

} // namespace
} // namespace bv::teams
