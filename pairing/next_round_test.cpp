/*
 * Tests the pairing of a next round, mostly with a fake engine whose reply each test chooses, so
 * that the checks, the absent players' boards and the validation can be tried apart from the
 * native library. The helper pair() runs pairNextRound and turns the future into either a round or
 * an error message; refusal() adds the demand that the engine was not called. One test uses the
 * real engine to see its refusal sentence. Tournaments come from small builders and are then
 * altered for the case at hand.
 */
#include "pairing/next_round.h"

#include "core/errors.h"
#include "pairing/testing/engine_environment.h"
#include "pairing/testing/small_tournaments.h"
#include "store/task.h"
#include "store/testing/event_loop_waits.h"

#include <gtest/gtest.h>

#include <optional>

namespace bv::pairing {
namespace {

using core::GameResult;
using core::Tournament;
using testing::addRound;
using testing::game;
using testing::tournamentOf;

// An engine that answers at once with the pairs it is given, and notes what it saw.
struct FakeEngine
{
    FakeEngine() = default;
    explicit FakeEngine(EnginePairs pairs)
        : reply(std::move(pairs))
    {
    }

    EnginePairs reply;
    // Counts calls of the pairing function only; writing the engine input does not raise it.
    int calls = 0;
    // The boundary as it stood when the input was written, which lets a test prove that it was
    // fixed before that step and not merely by the end.
    std::optional<qint64> boundarySeen;

    // Both functions capture this, so the FakeEngine must outlive the pairing. The helper pair()
    // ensures that by waiting for the future before it returns.
    SwissEngine engine()
    {
        return SwissEngine{[this](const Tournament& t) {
                               boundarySeen = t.bakuBoundary;
                               return QStringLiteral("engine input");
                           },
                           [this](const QString&) {
                               ++calls;
                               return QtFuture::makeReadyFuture(reply);
                           }};
    }
};

// The round is set on success and the error on failure; an empty error therefore means that the
// pairing was accepted.
struct Outcome
{
    std::optional<core::Round> round;
    QString error;
};

// Takes the tournament by reference so that a test can inspect what pairNextRound changed in it,
// such as the Baku boundary.
Outcome pair(Tournament& t, FakeEngine& engine)
{
    QFuture<core::Round> future = pairNextRound(t, engine.engine());
    EXPECT_TRUE(store::testing::waitFor(future));
    Outcome outcome;
    try {
        // Reading the result rethrows a stored failure. Only core::Error is turned into text;
        // another exception type escapes and fails the test.
        outcome.round = future.result();
    } catch (const core::Error& error) {
        outcome.error = error.message();
    }
    return outcome;
}

// Works on copies, so a case can be tried without altering the caller's tournament. The returned
// sentence is empty if the pairing was wrongly accepted.
QString refusal(Tournament t, FakeEngine engine = {})
{
    const Outcome outcome = pair(t, engine);
    EXPECT_EQ(engine.calls, 0) << "the engine was called for a refused pairing";
    return outcome.error;
}

// Four players after a complete first round 1-3 (1-0), 4-2 (½-½).
Tournament afterRoundOne(int players = 4)
{
    Tournament t = tournamentOf(players);
    addRound(t, {game(1, 1, 3, GameResult::white), game(2, 4, 2, GameResult::draw)});
    return t;
}

// Each tournament is meant to pass the checks that come before the one it tests, so the sentence
// it gets shows which check stopped it.
TEST(NextRoundTest, theChecksRefuseInTheirOrderBeforeTheEngineIsCalled)
{
    Tournament team = tournamentOf(4);
    team.teamEvent.emplace();
    EXPECT_EQ(refusal(team), QStringLiteral("Use the team pairing workflow for this tournament."));

    Tournament invalid = tournamentOf(4);
    // Players 1 and 2 now share number 1. Only a non-empty message is required, since the wording
    // belongs to the validator.
    invalid.players[1].number = 1;
    EXPECT_FALSE(refusal(invalid).isEmpty());

    Tournament played = afterRoundOne();
    // One round is planned and one is complete, so 1 >= 1 ends the tournament.
    played.plannedRounds = 1;
    EXPECT_EQ(refusal(played), QStringLiteral("All scheduled rounds have been played."));

    EXPECT_EQ(refusal(tournamentOf(1)), QStringLiteral("Add at least two players before pairing."));

    Tournament draft = afterRoundOne();
    // An unpublished round blocks the next one even with all results entered; the case after it
    // blocks through a single pending result in a published round.
    draft.rounds[0].published = false;
    EXPECT_EQ(refusal(draft), QStringLiteral("Publish the current round and enter every result first."));
    Tournament pending = afterRoundOne();
    pending.rounds[0].games[1].result = GameResult::pending;
    EXPECT_EQ(refusal(pending), QStringLiteral("Publish the current round and enter every result first."));

    Tournament dubovScoring = tournamentOf(4, QStringLiteral("dubov"));
    dubovScoring.scoring.win = 3.0;
    dubovScoring.scoring.bye = 3.0;
    EXPECT_EQ(refusal(dubovScoring), QStringLiteral("Dubov preview currently supports standard scoring only."));

    Tournament unrated = tournamentOf(4, QStringLiteral("dubov"));
    unrated.players[3].rating = 0;
    // The unrated player is also withdrawn, which shows that the rating rule covers absent players
    // too.
    unrated.players[3].active = false;
    EXPECT_EQ(refusal(unrated),
              QStringLiteral("Dubov requires a rating for every player. Assign a provisional rating before pairing."));
}

// Half a point for the bye departs from the standard scoring in the one value the Dubov check
// leaves out, so the engine must be reached once.
TEST(NextRoundTest, dubovAcceptsAnyByeValueWithStandardScoring)
{
    Tournament t = tournamentOf(4, QStringLiteral("dubov"));
    t.scoring.bye = 0.5;
    FakeEngine engine{{{1, 3}, {4, 2}}};
    const Outcome outcome = pair(t, engine);
    EXPECT_EQ(outcome.error, QString());
    EXPECT_EQ(engine.calls, 1);
}

// Of eight players the engine pairs 1-4 and 6-2. Players 3, 5, 7 and 8 follow on boards 3 to 6 in
// list order, whatever kind of bye they get, and the request of player 1 for round 2 has no effect
// on round 1.
TEST(NextRoundTest, theEnginesBoardsComeFirstAndAbsentPlayersFollowInListOrder)
{
    Tournament t = tournamentOf(8);
    t.players[4].active = false;      // 5 withdrawn without a request
    t.players[6].byes.insert(1, 1.0); // 7 asked for a full point
    t.players[2].byes.insert(1, 0.5); // 3 asked for half a point
    t.players[7].byes.insert(1, 0.0); // 8 asked for nothing
    t.players[0].byes.insert(2, 1.0); // 1 asked for a later round only
    FakeEngine engine{{{1, 4}, {6, 2}}};
    const Outcome outcome = pair(t, engine);
    ASSERT_EQ(outcome.error, QString());
    const core::Round& round = *outcome.round;
    const QList<core::Game> expected = {
        game(1, 1, 4, GameResult::pending),
        game(2, 6, 2, GameResult::pending),
        game(3, 3, 0, GameResult::halfBye),
        game(4, 5, 0, GameResult::zeroBye),
        game(5, 7, 0, GameResult::fullBye),
        game(6, 8, 0, GameResult::zeroBye),
    };
    EXPECT_EQ(round.games, expected);
    EXPECT_EQ(round.number, 1);
    EXPECT_FALSE(round.published);
    EXPECT_FALSE(round.manual);
    EXPECT_FALSE(round.acceleratedPlayers.has_value());
    EXPECT_FALSE(round.correctionRevision.has_value());
}

// Two kinds of bye meet in one round: player 6 is left over by the engine as {6, 0} and gets the
// allocated bye on board 3, while the withdrawn player 5 follows on board 4 with a zero-point bye.
TEST(NextRoundTest, theEnginesByeIsThePairingAllocatedBye)
{
    Tournament t = tournamentOf(5);
    t.players[4].active = false;
    t.players.append(core::TournamentPlayer(QStringLiteral("Player 6"), 6));
    t.players.last().rating = 1500;
    FakeEngine engine{{{1, 4}, {3, 2}, {6, 0}}};
    const Outcome outcome = pair(t, engine);
    ASSERT_EQ(outcome.error, QString());
    EXPECT_EQ(outcome.round->games.at(2), game(3, 6, 0, GameResult::bye));
    EXPECT_EQ(outcome.round->games.at(3), game(4, 5, 0, GameResult::zeroBye));
}

// Every case starts from round 1 with 1-3 and 4-2 played, changes it where needed and lets the
// engine answer with a fixed reply. An empty error marks a reply that must be accepted.
TEST(NextRoundTest, theReplyIsCheckedAgainstTheFieldAndTheHistory)
{
    struct Case
    {
        const char* name;
        std::function<void(Tournament&)> setUp;
        EnginePairs reply;
        QString error;
    };
    // In the case of the requested bye, player 2 sits on the engine's first board and again on the
    // bye board added afterwards, hence a duplicate. In the single forfeit case 2-4 is allowed
    // again, but 3-1 was really played and is still refused.
    const QList<Case> cases = {
        {"unknown player", [](Tournament&) {}, {{1, 9}, {3, 2}}, QStringLiteral("unknown player")},
        {"paired twice", [](Tournament&) {}, {{1, 2}, {3, 1}}, QStringLiteral("duplicate player")},
        {"requested bye paired",
         [](Tournament& t) { t.players[1].byes.insert(2, 0.5); },
         {{1, 2}, {3, 4}},
         QStringLiteral("duplicate player")},
        {"missing", [](Tournament&) {}, {{1, 2}}, QStringLiteral("a player is missing")},
        {"rematch of a draw", [](Tournament&) {}, {{2, 4}, {3, 1}}, QStringLiteral("repeated opponents")},
        {"rematch of a win, other colours", [](Tournament&) {}, {{3, 1}, {2, 4}}, QStringLiteral("repeated opponents")},
        {"rematch after a forfeit",
         [](Tournament& t) { t.rounds[0].games[1].result = GameResult::whiteForfeit; },
         {{2, 4}, {3, 1}},
         QStringLiteral("repeated opponents")},
        {"rematch after a double forfeit",
         [](Tournament& t) {
             // With both games forfeited by both sides there is no meeting in the history, so the
             // same two pairings are accepted in round 2.
             t.rounds[0].games[0].result = GameResult::doubleForfeit;
             t.rounds[0].games[1].result = GameResult::doubleForfeit;
         },
         {{3, 1}, {4, 2}},
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament t = afterRoundOne();
        c.setUp(t);
        FakeEngine engine{c.reply};
        const Outcome outcome = pair(t, engine);
        EXPECT_EQ(outcome.error,
                  c.error.isEmpty() ? QString()
                                    : QStringLiteral("Pairing validation failed: ") + c.error + QLatin1Char('.'));
    }
}

// The same reply is tried twice on one tournament: first with one game forfeited, then with both.
// A refused pairing adds no round, so the second attempt still pairs round 2.
TEST(NextRoundTest, theRematchOfAForfeitedGameIsAllowedButNotOfAPlayedOne)
{
    Tournament forfeited = afterRoundOne();
    forfeited.rounds[0].games[0].result = GameResult::whiteForfeit;
    FakeEngine again{{{3, 1}, {2, 4}}};
    // 3-1 was forfeited; 2-4 was drawn over the board.
    EXPECT_EQ(pair(forfeited, again).error, QStringLiteral("Pairing validation failed: repeated opponents."));
    // Now neither 1-3 nor 4-2 was played over the board, so nothing in the reply counts as a
    // rematch.
    forfeited.rounds[0].games[1].result = GameResult::blackForfeit;
    EXPECT_EQ(pair(forfeited, again).error, QString());
}

// Player 5 gets a different round 1 in each case and is then given the engine's bye in round 2.
// The refusal depends on that earlier result alone, because the rest of the reply is valid in
// every case.
TEST(NextRoundTest, thePairingAllocatedByeGoesOnlyToWhoHadNoByeOrForfeitWin)
{
    struct Case
    {
        const char* name;
        core::Game earlier;
        bool refused;
    };
    // Player 5's game in round 1, against player 4 where one is needed.
    const QList<Case> cases = {
        {"pairing-allocated bye", game(3, 5, 0, GameResult::bye), true},
        {"requested full-point bye", game(3, 5, 0, GameResult::fullBye), true},
        {"forfeit win as White", game(3, 5, 4, GameResult::whiteForfeit), true},
        {"forfeit win as Black", game(3, 4, 5, GameResult::blackForfeit), true},
        {"forfeit loss", game(3, 5, 4, GameResult::blackForfeit), false},
        {"half-point bye", game(3, 5, 0, GameResult::halfBye), false},
        {"win over the board", game(3, 5, 4, GameResult::white), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament t = tournamentOf(6);
        // Tells whether player 4 is needed as the opponent of player 5. If so, player 3 meets 6
        // instead of 4; if not, 3 meets 4 and player 6 takes a zero-point bye, so that all six
        // have a board either way.
        const bool withFour = c.earlier.black == 4 || c.earlier.white == 4;
        QList<core::Game> games = {game(1, 1, 2, GameResult::white)};
        if (!withFour) {
            games.append(game(2, 3, 4, GameResult::draw));
        } else {
            games.append(game(2, 3, 6, GameResult::draw));
        }
        core::Game earlier = c.earlier;
        earlier.board = 3;
        games.append(earlier);
        if (!withFour) {
            games.append(game(4, 6, 0, GameResult::zeroBye));
        }
        addRound(t, games);
        // With player 6 absent five players remain, which makes a bye necessary. The pairs 1-3 and
        // 2-4 are new under both layouts of round 1, so no rematch can hide the result under test.
        t.players[5].active = false; // 6 is absent in round 2
        FakeEngine engine{{{1, 3}, {2, 4}, {5, 0}}};
        const Outcome outcome = pair(t, engine);
        EXPECT_EQ(outcome.error,
                  c.refused
                      ? QStringLiteral("Pairing validation failed: this player already received a bye or forfeit win.")
                      : QString());
    }
}

// Two drafts are made from the same eight-player history, one without corrections and one with
// Baku acceleration, using an engine reply that repeats none of the round 1 pairings.
TEST(NextRoundTest, theDraftCarriesTheCorrectionCountAndTheBakuGroup)
{
    Tournament t = afterRoundOne(8);
    // Replaces the two games of the helper, which would leave players 5 to 8 without a board in
    // round 1.
    t.rounds[0].games = {game(1, 1, 5, GameResult::white),
                         game(2, 6, 2, GameResult::draw),
                         game(3, 3, 7, GameResult::black),
                         game(4, 8, 4, GameResult::white)};
    t.resultCorrections.resize(3);
    for (qsizetype i = 0; i < 3; ++i) {
        t.resultCorrections[i].id = QStringLiteral("c%1").arg(i);
    }
    Tournament plain = t;
    plain.resultCorrections.clear();
    FakeEngine engine{{{1, 2}, {5, 3}, {4, 6}, {7, 8}}};
    // Without corrections the revision must be absent, not zero.
    EXPECT_EQ(pair(plain, engine).round->correctionRevision, std::nullopt);

    Tournament baku = plain;
    baku.acceleration = QStringLiteral("baku");
    baku.rounds[0].acceleratedPlayers = QList<qint64>{1, 2, 3, 4};
    const Outcome outcome = pair(baku, engine);
    ASSERT_EQ(outcome.error, QString());
    // The boundary is fixed on the working copy before the engine input is written.
    EXPECT_EQ(engine.boundarySeen, 4);
    // The caller's own tournament shows the boundary too, since pair() passes it by reference. For
    // these eight players it is 4, and the group of round 2 is players 1 to 4.
    EXPECT_EQ(baku.bakuBoundary, 4);
    EXPECT_EQ(outcome.round->acceleratedPlayers, (QList<qint64>{1, 2, 3, 4}));
}

// The failure arises in the engine's future, so it passes through the waiting coroutine. Checking
// for LoadError shows that the type survives and is not replaced by a general pairing error.
TEST(NextRoundTest, theEnginesErrorReachesTheCallerUnchanged)
{
    Tournament t = tournamentOf(4);
    SwissEngine failing{[](const Tournament&) { return QString(); },
                        [](const QString&) {
                            return store::failedFuture<EnginePairs>(core::LoadError(QStringLiteral("No engine.")));
                        }};
    QFuture<core::Round> future = pairNextRound(t, failing);
    ASSERT_TRUE(store::testing::waitFor(future));
    EXPECT_THROW(future.waitForFinished(), core::LoadError);
}

TEST(NextRoundTest, theRealEnginesRefusalIsTheSentenceAlone)
{
    // Everybody asked for a bye: the engine has nobody to pair, and says so as the organizer reads it.
    Tournament t = tournamentOf(4);
    // All four stay active and only request half a point, so the entry checks pass and the refusal
    // has to come from the engine.
    for (core::TournamentPlayer& player : t.players) {
        player.byes.insert(1, 0.5);
    }
    const testing::EngineVariable engine(testing::realEngine());
    QFuture<core::Round> future = pairNextRound(t);
    ASSERT_TRUE(store::testing::waitFor(future));
    try {
        future.waitForFinished();
        // Reached only if no exception was thrown, which would mean that a round without paired
        // players had been accepted.
        ADD_FAILURE() << "the engine paired a round without players";
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Nobody is available to be paired in round 1."));
    }
}

// The fake engine is passed in only to prove that it stays unused: a round robin is paired without
// it.
TEST(NextRoundTest, roundRobinPairsByTheCircleAndRefusesAScheduleThatWouldRepeatAGame)
{
    Tournament t = tournamentOf(4, QStringLiteral("roundRobin"));
    // Four players need three rounds to meet each other once.
    t.plannedRounds = 3;
    FakeEngine engine;
    Outcome outcome = pair(t, engine);
    ASSERT_EQ(outcome.error, QString());
    EXPECT_EQ(outcome.round->games,
              (QList<core::Game>{game(1, 1, 4, GameResult::pending), game(2, 3, 2, GameResult::pending)}));
    EXPECT_EQ(engine.calls, 0);

    // A round robin imported from another schedule: round 2 of the circle (3-1, 2-4) was played already.
    addRound(t, {game(1, 1, 3, GameResult::white), game(2, 4, 2, GameResult::draw)});
    // The circle would have opened with 1-4 and 3-2, but the stored round 1 holds 1-3 and 4-2. Its
    // second round brings both of those pairings back, and the validation refuses the draft.
    outcome = pair(t, engine);
    EXPECT_EQ(outcome.error, QStringLiteral("Pairing validation failed: repeated opponents."));
}

// The expected texts contain the product version, so they have to change together with
// core::ProductVersion.
TEST(NextRoundTest, theEngineLabelNamesOurEngine)
{
    EXPECT_EQ(pairingEngineLabel(tournamentOf(2)), QStringLiteral("Brevanto Pairing 1.2.2 / Dutch"));
    EXPECT_EQ(pairingEngineLabel(tournamentOf(2, QStringLiteral("dubov"))),
              QStringLiteral("Brevanto Pairing 1.2.2 / Dubov"));
    EXPECT_EQ(pairingEngineLabel(tournamentOf(2, QStringLiteral("roundRobin"))),
              QStringLiteral("Brevanto 1.2.2 / round-robin circle method"));
}

} // namespace
} // namespace bv::pairing
