/*
 * Tests the rules for changing a team tournament: admitting and editing teams, point adjustments,
 * forfeits, lineups and board results. The first tests call the operations directly on tournaments
 * in memory and compare the refusal text or the audit entries left behind. Match and board edits
 * take two tournaments, the stored one and the one a screen showed, so that an edit based on an
 * outdated view can be refused. The fixture tests at the end run the controller-level operations
 * on a stored workspace and read the tournament back through the controller.
 */
#include "rounds/team_round_operations.h"

#include "core/errors.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "pairing/team/team_pairing_engine.h"
#include "pairing/team/testing/team_fixtures.h"
#include "store/testing/workspace_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace bv;
using namespace bv::rounds;
namespace fixtures = bv::pairing::team::fixtures;
using bv::core::GameResult;
using bv::core::Tournament;
using bv::pairing::team::pairNextTeamRound;
using bv::store::testing::outcome;

namespace {

// The tests compare the whole message, so a change of wording in the operations has to be repeated
// here.
const char* const MatchChanged =
    "The tournament changed. Review the current match before changing its lineup or status.";
const char* const GameChanged = "This game changed. Review the current board before entering a result.";

// A fixed time makes the "at" field of audit entries predictable, so tests can compare it as text.
const core::FixedClock testClock(*core::UtcTime::parse(QStringLiteral("2025-03-01T10:00:00.000Z")));

// Turns the outcome of a call into text: the message of a core::Error, or "<ok>" when nothing was
// thrown. Any other exception passes through and fails the test, so it cannot be mistaken for a
// refusal.
std::string refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const core::Error& error) {
        return core::toStdString(error.message());
    }
    return "<ok>";
}

// Eight teams of four players; round 1 played and published, round 2 paired as a draft with every
// board pending.
Tournament withDraftRound(bool publishRound2 = false)
{
    Tournament t = fixtures::makeTeamTournament(8, 4, 7, 5);
    fixtures::addRound(t, {{1, 5, 'W'}, {6, 2, 'D'}, {3, 7, 'L'}, {8, 4, 'w'}});
    // The pairing is computed from round 1 alone, because the new round joins the tournament only
    // after its published flag is set.
    core::TeamRound round = pairNextTeamRound(t);
    round.published = publishRound2;
    t.teamEvent->rounds.append(round);
    // The individual rounds are derived from the team rounds. Without this call round 2 would have
    // no individual games, and the board result test looks for one there.
    core::rebuildIndividualRounds(t);
    return t;
}

// Counts from the end: 1 is the newest entry, 2 the one before it, so back must lie between 1 and
// the size of the log. The result refers into the tournament, so read it before the next edit adds
// an entry.
const core::Json& lastEntry(const Tournament& t, int back = 1)
{
    return t.audit.at(t.audit.size() - back);
}

std::string action(const core::Json& entry)
{
    return entry.at("action").get<std::string>();
}

// Builds an adjustment with only match points set. Round 0 stands for all rounds and an empty team
// list for all teams, as the descriptions tested below show.
core::TeamPointAdjustment assignment(qint64 round, QList<qint64> teams, double matchPoints = 1)
{
    core::TeamPointAdjustment a;
    a.matchPoints = matchPoints;
    a.round = round;
    a.teams = std::move(teams);
    return a;
}

} // namespace

TEST(TeamRoundHelpers, admissionAndDescriptions)
{
    // The three checks change one condition at a time: an unpublished round blocks admission,
    // publishing it allows admission, and closing registration blocks it again.
    Tournament t = withDraftRound();
    EXPECT_FALSE(canAdmitTeams(t)); // draft round
    t.teamEvent->rounds.last().published = true;
    EXPECT_TRUE(canAdmitTeams(t));
    t.registrationClosed = true;
    EXPECT_FALSE(canAdmitTeams(t));

    // Covers the specific form of the text: an award type, one round, named teams and a half point
    // written as a fraction. The next case covers the general form, where round 0, no teams and no
    // type each get their own wording.
    core::TeamPointAdjustment award = assignment(2, {1, 3}, 0.5);
    award.type = QStringLiteral("W");
    award.gamePoints = 2;
    EXPECT_EQ(describeTeamPointAssignment(t, award),
              QStringLiteral("Result W award \u00b7 Round 2 \u00b7 Team 1, Team 3 \u00b7 \u00bd MP / 2 GP"));
    EXPECT_EQ(describeTeamPointAssignment(t, assignment(0, {}, -1)),
              QStringLiteral("Standings adjustment \u00b7 All rounds \u00b7 All teams \u00b7 -1 MP / 0 GP"));
    EXPECT_EQ(teamNameOrBye(t, 0), QStringLiteral("Bye"));

    // Toggling adds a missing number and removes a present one: {2} becomes {2, 5} with 5, then
    // {5} with 2.
    QList<qint64> selection{2};
    toggleTeamSelection(selection, 5);
    toggleTeamSelection(selection, 2);
    EXPECT_EQ(selection, QList<qint64>{5});
}

TEST(TeamRegistration, lateTeamsSitOutEarlierRoundsAndTakeTheNextNumber)
{
    // Teams 1 to 4 and 6 to 8: the largest number is 8 and 5 is free.
    Tournament t = fixtures::makeTeamTournament(7, 4, 7, 5);
    // The team at index 4 gives up number 5 for 8. This leaves a gap below the largest number,
    // which the first refusal needs.
    t.teamEvent->teams[4].number = 8;
    fixtures::addRound(t, {{1, 8, 'W'}, {6, 2, 'D'}, {3, 7, 'L'}, {4, 0, 'U'}});
    fixtures::addRound(t, {{1, 6, 'D'}, {8, 2, 'D'}, {3, 4, 'D'}, {7, 0, 'U'}});
    // The late players join the player list before a roster names them, so that the competition
    // can pass validation at the end.
    for (qint64 n = 41; n <= 44; ++n) {
        t.players.append(core::TournamentPlayer(QStringLiteral("Late %1").arg(n), n));
    }
    // Number 5 is free but lies below the largest number 8, so a late team may not fill the gap.
    // Number 8 is then refused as taken, and 9 is the first one accepted.
    core::Team late(5, QStringLiteral("Latecomers"));
    late.roster = {41, 42, 43, 44};
    EXPECT_EQ(refusal([&] { registerTeam(t, late, testClock); }),
              "Late teams must receive a new final pairing number.");
    late.number = 8;
    EXPECT_EQ(refusal([&] { registerTeam(t, late, testClock); }), "This team pairing number already exists.");
    late.number = 9;
    registerTeam(t, late, testClock);
    // Both rounds were played without team 9, so each gains a closing match for it with opponent
    // 0, no boards and the mark Z.
    for (const core::TeamRound& round : t.teamEvent->rounds) {
        EXPECT_EQ(round.matches.constLast(), core::TeamMatch(9, 0, {}, QStringLiteral("Z")));
    }
    EXPECT_EQ(action(lastEntry(t)), "Registered team");
    EXPECT_EQ(lastEntry(t).at("detail"), "Latecomers");
    EXPECT_NO_THROW(core::validateTeamCompetition(t));

    // Number 9 is acceptable here too, which leaves the unpublished round as the reason for the
    // refusal.
    Tournament draft = withDraftRound();
    EXPECT_EQ(refusal([&] { registerTeam(draft, late, testClock); }),
              "Close the draft round or reopen registration before adding a team.");
}

TEST(TeamRegistration, editsKeepNumbersAndRosterOrderOncePlayStarts)
{
    // No round exists yet, so the pairing number may still change. The boundary and the first
    // adjustment both refer to team 3 and must follow it to its new number.
    Tournament fresh = fixtures::makeTeamTournament(4, 4, 7, 5);
    fresh.acceleration = QStringLiteral("baku");
    fresh.teamEvent->bakuBoundary = 3;
    fresh.teamEvent->adjustments = {assignment(0, {3, 1}), assignment(0, {2})};

    // A nickname affects neither strength nor number. The entry therefore records equal strengths
    // and leaves out the two change flags altogether instead of setting them to false.
    core::Team renamed = fresh.teamEvent->teams[2];
    renamed.nickname = QStringLiteral("Tigers");
    updateRegisteredTeam(fresh, 3, renamed, testClock);
    const core::Json& entry = lastEntry(fresh);
    EXPECT_EQ(action(entry), "Updated team");
    EXPECT_EQ(entry.at("previousStrength"), entry.at("newStrength"));
    EXPECT_FALSE(entry.contains("pairingNumberChanged"));
    EXPECT_FALSE(entry.contains("historicalPairingDataChanged"));

    // Renumbering 3 to 12 turns the teams {3, 1} into {12, 1} with their order kept, leaves {2}
    // alone and moves the boundary from 3 to 12. A reference left at 3 would point to a team that
    // no longer exists.
    core::Team moved = fresh.teamEvent->teams[2];
    moved.number = 12;
    updateRegisteredTeam(fresh, 3, moved, testClock);
    EXPECT_EQ(fresh.teamEvent->adjustments[0].teams, (QList<qint64>{12, 1}));
    EXPECT_EQ(fresh.teamEvent->adjustments[1].teams, QList<qint64>{2});
    EXPECT_EQ(fresh.teamEvent->bakuBoundary, 12);
    EXPECT_EQ(lastEntry(fresh).at("pairingNumberChanged"), true);

    // With published rounds the number and the existing roster order are fixed. The team is copied
    // afresh from the tournament before each attempt, so that one refused change does not leak
    // into the next.
    Tournament started = withDraftRound(true);
    core::Team team = started.teamEvent->teams[0];
    team.number = 20;
    EXPECT_EQ(refusal([&] { updateRegisteredTeam(started, 1, team, testClock); }),
              "Team pairing numbers are fixed after play starts.");
    team = started.teamEvent->teams[0];
    std::swap(team.roster[0], team.roster[1]);
    EXPECT_EQ(refusal([&] { updateRegisteredTeam(started, 1, team, testClock); }),
              "After play starts, keep the existing roster order and append new reserves.");
    core::Team stranger(42, QStringLiteral("Stranger"));
    EXPECT_EQ(refusal([&] { updateRegisteredTeam(started, 42, stranger, testClock); }), "Unknown team.");
    team = started.teamEvent->teams[0];
    // Strength may still change after play starts, but the entry is flagged because published
    // pairings were made with the old value.
    team.strength = 2100;
    updateRegisteredTeam(started, 1, team, testClock);
    EXPECT_EQ(lastEntry(started).at("historicalPairingDataChanged"), true);

    // The team is passed back unchanged, so the refusal comes from the draft round and not from an
    // edited field.
    Tournament draft = withDraftRound();
    EXPECT_EQ(refusal([&] { updateRegisteredTeam(draft, 1, draft.teamEvent->teams[0], testClock); }),
              "Publish or discard the draft round before editing team details.");
}

TEST(TeamPointAssignments, markChangesThatReachAPublishedPairing)
{
    Tournament t = fixtures::makeTeamTournament(8, 4, 7, 5);
    fixtures::addRound(t, {{1, 5, 'W'}, {6, 2, 'D'}, {3, 7, 'L'}, {8, 4, 'w'}});
    // An empty index means a new assignment, and an empty assignment in the next argument means
    // removal. Round 0 covers all rounds, including the published first one, so the change counts
    // as historical.
    applyTeamPointAssignment(t, std::nullopt, assignment(0, {1}), QStringLiteral("Late arrival"), testClock);
    EXPECT_EQ(action(lastEntry(t)), "Updated team point assignment");
    EXPECT_EQ(lastEntry(t).at("detail"), "Late arrival");
    EXPECT_EQ(lastEntry(t).at("at"), "2025-03-01T10:00:00.000Z");
    EXPECT_TRUE(lastEntry(t).at("previousAssignment").is_null());
    EXPECT_EQ(lastEntry(t).at("historicalPairingDataChanged"), true);

    // Only round 1 exists, so an assignment for round 4 touches no published pairing and the flag
    // is false.
    applyTeamPointAssignment(t, std::nullopt, assignment(4, {2}), QStringLiteral("Bonus"), testClock);
    EXPECT_EQ(lastEntry(t).at("historicalPairingDataChanged"), false);
    EXPECT_EQ(t.teamEvent->adjustments.size(), 2);

    // Moving the round-4 assignment to round 1 reaches the published round.
    applyTeamPointAssignment(t, 1, assignment(1, {2}), QStringLiteral("Moved"), testClock);
    EXPECT_EQ(lastEntry(t).at("previousAssignment"), assignment(4, {2}).toJson());
    EXPECT_EQ(lastEntry(t).at("historicalPairingDataChanged"), true);

    // Index 0 removes the assignment for team 1 and leaves the moved one, so the count drops from
    // 2 to 1.
    applyTeamPointAssignment(t, 0, std::nullopt, QStringLiteral("Withdrawn"), testClock);
    EXPECT_EQ(action(lastEntry(t)), "Removed team point assignment");
    EXPECT_TRUE(lastEntry(t).at("newAssignment").is_null());
    EXPECT_EQ(t.teamEvent->adjustments.size(), 1);

    // One assignment is left, so index 5 is out of range and must be refused rather than ignored.
    EXPECT_EQ(refusal([&] { applyTeamPointAssignment(t, 5, std::nullopt, QString(), testClock); }),
              "The point assignment no longer exists.");
}

TEST(TeamMatchEdits, forfeitsNeedAnUndecidedMatchOfThePublishedLastRound)
{
    // Builds the edit that is handed to editTeamMatch. It throws if it receives a match without
    // team 3, so a wrong lookup fails the test instead of forfeiting another match. The individual
    // rounds are rebuilt afterwards because they depend on the team match.
    const auto forfeit = [](const QString& side) {
        return [side](Tournament& stored, core::TeamMatch& match) {
            if (match.home != 3 && match.away != 3) {
                throw core::StateError(QStringLiteral("wrong match"));
            }
            match.forfeited = side;
            core::rebuildIndividualRounds(stored);
        };
    };
    // The same tournament serves as stored and shown, so the two cannot differ and the unpublished
    // round is what causes the refusal.
    Tournament draft = withDraftRound();
    EXPECT_EQ(refusal([&] {
                  editTeamMatch(draft, draft, 2, 3, forfeit(QStringLiteral("home")), QString(), true, testClock);
              }),
              MatchChanged);

    Tournament published = withDraftRound(true);
    Tournament screen = published;
    published.teamEvent->rounds[1].matches[0].boards[0].result = GameResult::white;
    // The screen is copied after the board was decided, so it agrees with the stored tournament.
    // The refusal therefore comes from the decided board and not from an outdated view.
    screen = published;
    const qint64 firstHome = published.teamEvent->rounds[1].matches[0].home;
    EXPECT_EQ(refusal([&] {
                  editTeamMatch(
                      published, screen, 2, firstHome, forfeit(QStringLiteral("home")), QString(), false, testClock);
              }),
              MatchChanged);

    Tournament stored = withDraftRound(true);
    Tournament shown = stored;
    // A new name has nothing to do with the match, yet the edit is refused: here the shown
    // tournament has to agree with the stored one beyond the match itself.
    stored.name = QStringLiteral("Renamed meanwhile");
    EXPECT_EQ(refusal([&] {
                  editTeamMatch(stored, shown, 2, 3, forfeit(QStringLiteral("home")), QString(), false, testClock);
              }),
              MatchChanged);
    EXPECT_EQ(refusal([&] {
                  editTeamMatch(shown, shown, 1, 3, forfeit(QStringLiteral("home")), QString(), false, testClock);
              }),
              MatchChanged); // not the last round

    Tournament once = withDraftRound(true);
    // An undecided match of the published last round, with matching views, is accepted. The call
    // returns true and the text passed in becomes the action of the newest audit entry.
    EXPECT_TRUE(editTeamMatch(
        once, once, 2, 3, forfeit(QStringLiteral("both")), QStringLiteral("Forfeited"), false, testClock));
    EXPECT_EQ(action(lastEntry(once)), "Forfeited");
    // The copy is taken after the forfeit, so both views agree and only the existing forfeit can
    // stand in the way.
    Tournament again = once;
    EXPECT_EQ(refusal([&] {
                  editTeamMatch(once, again, 2, 3, forfeit(QStringLiteral("home")), QString(), false, testClock);
              }),
              MatchChanged); // already forfeited
}

TEST(TeamMatchEdits, boardResultsNeedThePendingBoardTheScreenShowed)
{
    Tournament stored = withDraftRound(true);
    const core::TeamMatch& match = stored.teamEvent->rounds[1].matches[0];
    const qint64 home = match.home;
    // This snapshot still shows the boards as pending. It stays unchanged through the test and
    // plays the part of a screen that was not refreshed.
    const Tournament screen = stored;

    // Boards are numbered from 1, so board 2 is boards[1]. The match is named by its home team.
    EXPECT_TRUE(applyTeamBoardResult(stored, screen, 2, home, 2, GameResult::draw, testClock));
    EXPECT_EQ(stored.teamEvent->rounds[1].matches[0].boards[1].result, GameResult::draw);
    EXPECT_EQ(action(lastEntry(stored)), "Recorded team board result");
    // One result writes two entries: first the detailed change, then the general action. The
    // detail is therefore the second from the end.
    const core::Json& change = lastEntry(stored, 2);
    EXPECT_EQ(action(change), "Team board result change");
    EXPECT_EQ(change.at("detail"), core::toStdString(QStringLiteral("Round 2, team %1, board 2").arg(home)));
    EXPECT_EQ(change.at("previousResult"), "pending");
    EXPECT_EQ(change.at("newResult"), "draw");
    EXPECT_EQ(change.at("historicalPairingDataChanged"), false);
    // The individual game follows the board.
    bool found = false;
    // On board 2 the away player has White, so the drawn game is recognised by that player in the
    // white seat.
    for (const core::Game& game : stored.rounds[1].games) {
        found = found
                || (game.result == GameResult::draw
                    && game.white == screen.teamEvent->rounds[1].matches[0].boards[1].awayPlayer);
    }
    EXPECT_TRUE(found);

    // The same result again from the same screen: nothing to do. Another one: refused.
    const qsizetype logged = stored.audit.size();
    EXPECT_FALSE(applyTeamBoardResult(stored, screen, 2, home, 2, GameResult::draw, testClock));
    EXPECT_EQ(stored.audit.size(), logged);
    EXPECT_EQ(refusal([&] { applyTeamBoardResult(stored, screen, 2, home, 2, GameResult::white, testClock); }),
              GameChanged);

    const qint64 away = match.away;
    struct Case
    {
        const char* name;
        qint64 round;
        qint64 team;
        qint64 board;
    };
    // Each case has one argument that names no pending board: the away team's number, a round that
    // is not the last, or board 9 of a match with four.
    for (const Case& c :
         {Case{"away team", 2, away, 1}, Case{"earlier round", 1, 1, 1}, Case{"no such board", 2, home, 9}}) {
        // Each case starts from a fresh copy with all of round 2 pending, so no case depends on
        // the one before.
        Tournament copy = screen;
        EXPECT_EQ(refusal([&] {
                      applyTeamBoardResult(copy, screen, c.round, c.team, c.board, GameResult::white, testClock);
                  }),
                  GameChanged)
            << c.name;
    }
    // The stored board seats the reserve meanwhile: another game than the one the screen showed.
    Tournament reseated = screen;
    // Teams are numbered from 1 in list order, so the home team sits at index home - 1. Index 4 is
    // the fifth roster player, the reserve behind four boards. The board is still pending, so only
    // the changed player can cause the refusal.
    reseated.teamEvent->rounds[1].matches[0].boards[0].homePlayer =
        reseated.teamEvent->teams[static_cast<qsizetype>(home - 1)].roster.at(4);
    EXPECT_EQ(refusal([&] { applyTeamBoardResult(reseated, screen, 2, home, 1, GameResult::white, testClock); }),
              GameChanged);
}

// Runs the operations through the controller on a stored tournament, which also covers finding,
// changing and writing it.
class TeamRoundOperationsStore : public store::testing::WorkspaceFixture
{
protected:
    // The order matters: the tournament is written first, then loaded so that the controller lists
    // it, and only then can it be selected by id.
    void storeAndSelect(const Tournament& t)
    {
        store(t);
        load();
        controller().selectTournament(t.id);
    }

    // Returns a copy, so a test can keep it as the screen's view while the stored tournament moves
    // on. The id must be listed, since the result is dereferenced unchecked.
    Tournament listed(const QString& id) { return *controller().listedTournament(id); }
};

TEST_F(TeamRoundOperationsStore, matchOperationsEditTheStoredTournament)
{
    const Tournament t = withDraftRound(true);
    storeAndSelect(t);
    const core::TeamMatch match = t.teamEvent->rounds[1].matches[1];

    // A forfeit names the match by its home team, so the away number is refused even though that
    // team plays in the match.
    EXPECT_EQ(outcome(updateTeamMatchForfeit(controller(), listed(t.id), 2, match.away, QStringLiteral("home"))),
              QStringLiteral("Invalid team forfeit."));
    EXPECT_EQ(outcome(updateTeamMatchForfeit(controller(), listed(t.id), 2, match.home, QStringLiteral("away"))),
              QStringLiteral("<ok>"));
    Tournament after = listed(t.id);
    EXPECT_EQ(after.teamEvent->rounds[1].matches[1].forfeited, QStringLiteral("away"));
    EXPECT_EQ(action(lastEntry(after)), "Updated team match status");
    EXPECT_EQ(action(lastEntry(after, 2)), "Team match status change");
    // The match had no forfeit before, which the log records as null and not as an empty text.
    EXPECT_TRUE(lastEntry(after, 2).at("previousForfeit").is_null());
    EXPECT_EQ(lastEntry(after, 2).at("newForfeit"), "away");

    // A screen that still shows the tournament before the forfeit is refused, and nothing is written.
    const QByteArray bytes = fileBytes();
    EXPECT_EQ(outcome(setTeamBoardResult(controller(), t, 2, match.home, 1, GameResult::white)),
              QString::fromUtf8(GameChanged));
    EXPECT_EQ(outcome(updateTeamLineup(controller(), t, 2, match.home, {1, 2, 3, 4})), QString::fromUtf8(MatchChanged));
    EXPECT_EQ(fileBytes(), bytes);

    // The away team's lineup goes to the away seats; a short lineup fails the lineup check.
    const core::TeamMatch first = after.teamEvent->rounds[1].matches[0];
    const QList<qint64>& roster = after.teamEvent->teams[static_cast<qsizetype>(first.away - 1)].roster;
    // The reserve at index 4 takes the place of the fourth player, while the first three keep
    // their boards.
    const QList<qint64> lineup{roster[0], roster[1], roster[2], roster[4]};
    EXPECT_EQ(outcome(updateTeamLineup(controller(), after, 2, first.away, lineup.mid(0, 3))),
              QStringLiteral("Choose one player or an empty slot for every board."));
    EXPECT_EQ(outcome(updateTeamLineup(controller(), after, 2, first.away, lineup)), QStringLiteral("<ok>"));
    const Tournament seated = listed(t.id);
    EXPECT_EQ(seated.teamEvent->rounds[1].matches[0].boards[3].awayPlayer, roster[4]);
    EXPECT_EQ(action(lastEntry(seated)), "Updated team lineup");

    // Uses the copy read after the lineup change. The earlier one still shows the old player on
    // board 4 and would be out of date.
    EXPECT_EQ(outcome(setTeamBoardResult(controller(), seated, 2, first.home, 4, GameResult::black)),
              QStringLiteral("<ok>"));
    EXPECT_EQ(listed(t.id).teamEvent->rounds[1].matches[0].boards[3].result, GameResult::black);
}

TEST_F(TeamRoundOperationsStore, teamDataOperationsChangeTheSelectedTournament)
{
    Tournament t = fixtures::makeTeamTournament(4, 4, 7, 5);
    storeAndSelect(t);
    controller().setClock(testClock);

    // No round exists yet, so the choice is stored under round 1, the next one to be paired. An
    // empty text removes that entry again.
    EXPECT_EQ(outcome(updateTeamParticipation(controller(), 2, QStringLiteral("H"))), QStringLiteral("<ok>"));
    EXPECT_EQ(listed(t.id).teamEvent->teams[1].byes.find(1) ? *listed(t.id).teamEvent->teams[1].byes.find(1)
                                                            : QString(),
              QStringLiteral("H"));
    EXPECT_EQ(outcome(updateTeamParticipation(controller(), 2, QString())), QStringLiteral("<ok>"));
    EXPECT_FALSE(listed(t.id).teamEvent->teams[1].byes.contains(1));
    EXPECT_EQ(action(lastEntry(listed(t.id))), "Updated team participation");

    EXPECT_EQ(outcome(setTeamActive(controller(), 3, false)), QStringLiteral("<ok>"));
    EXPECT_FALSE(listed(t.id).teamEvent->teams[2].active);
    EXPECT_EQ(action(lastEntry(listed(t.id))), "Withdrew team");
    EXPECT_EQ(lastEntry(listed(t.id)).at("at"), "2025-03-01T10:00:00.000Z");
    EXPECT_EQ(outcome(setTeamActive(controller(), 3, true)), QStringLiteral("<ok>"));
    EXPECT_EQ(action(lastEntry(listed(t.id))), "Reactivated team");

    core::Team added(5, QStringLiteral("Newcomers"));
    // Without an existing number the team is added, which logs the registration and then the
    // general action. Passing 5 edits that team instead.
    EXPECT_EQ(outcome(saveTeamDetails(controller(), added, std::nullopt)), QStringLiteral("<ok>"));
    EXPECT_EQ(action(lastEntry(listed(t.id), 2)), "Registered team");
    EXPECT_EQ(action(lastEntry(listed(t.id))), "Added team");
    added.name = QStringLiteral("Renamed");
    EXPECT_EQ(outcome(saveTeamDetails(controller(), added, 5)), QStringLiteral("<ok>"));
    EXPECT_EQ(listed(t.id).teamEvent->teams.constLast().name, QStringLiteral("Renamed"));
    EXPECT_EQ(action(lastEntry(listed(t.id))), "Updated team");

    EXPECT_EQ(
        outcome(saveTeamPointAssignment(controller(), std::nullopt, assignment(0, {1}), QStringLiteral("Fair play"))),
        QStringLiteral("<ok>"));
    EXPECT_EQ(listed(t.id).teamEvent->adjustments.size(), 1);
}

TEST_F(TeamRoundOperationsStore, reopeningClearsTheFinishedFlag)
{
    // The third argument limits the event to one round, so the round added next completes it and
    // the finished flag fits.
    Tournament t = fixtures::makeTeamTournament(4, 4, 1, 5);
    fixtures::addRound(t, {{1, 3, 'W'}, {4, 2, 'D'}});
    t.finished = true;
    storeAndSelect(t);
    EXPECT_EQ(outcome(reopenTeamTournament(controller())), QStringLiteral("<ok>"));
    EXPECT_FALSE(listed(t.id).finished);
    EXPECT_EQ(action(lastEntry(listed(t.id))), "Reopened team tournament");
}
