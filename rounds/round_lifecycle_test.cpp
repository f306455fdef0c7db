/*
 * Tests result entry and the round actions on two levels. The RoundLifecycleTest cases call the
 * edit functions on tournaments in memory, where the stored and the screen copy are two variables
 * that a case can make differ. The StoredEditTest cases send the same edits through the controller
 * and then check the stored document, the controller's list and the selection. Many tests start
 * from publishedRound(), whose boards 1 and 2 are pending and whose board 3 is a bye. Refusals are
 * compared by their full sentence.
 */
#include "rounds/round_lifecycle.h"

#include "core/errors.h"
#include "core/utc_time.h"
#include "pairing/testing/pairing_fixture.h"
#include "rounds/result_entry.h"
#include "rounds/stored_edit.h"
#include "store/workspace_controller.h"

#include <gtest/gtest.h>

#include <functional>

namespace bv::rounds {

namespace testing = pairing::testing;

namespace {

using core::GameResult;
using core::Tournament;
using store::testing::outcome;
using testing::addRound;
using testing::game;
using testing::tournamentOf;

const QString GameChanged = QStringLiteral("This game changed. Review the current board before entering a result.");
const QString RoundChanged = QStringLiteral("The tournament changed. Review the current round before continuing.");

// Gives the sentence of the StateError that the edit throws, or an empty text when the edit is
// accepted, so a comparison with a refusal sentence fails in that case. An exception of another
// type passes through and fails the test.
QString refusal(const std::function<void()>& edit)
{
    try {
        edit();
    } catch (const core::StateError& error) {
        return error.message();
    }
    return {};
}

// Five players: round 1 published with boards 1-2 and 3-4 pending and 5 on the bye.
Tournament publishedRound()
{
    Tournament t = tournamentOf(5);
    addRound(t,
             {game(1, 1, 2, GameResult::pending), game(2, 3, 4, GameResult::pending), game(3, 5, 0, GameResult::bye)});
    return t;
}

TEST(RoundLifecycleTest, resultLabelsAreTheFixedTextsWhateverTheScoring)
{
    const QList<std::pair<GameResult, QString>> labels = {
        {GameResult::pending, QString::fromUtf8("\u2013")},
        {GameResult::white, QString::fromUtf8("1\u20130")},
        {GameResult::draw, QString::fromUtf8("\u00BD\u2013\u00BD")},
        {GameResult::black, QString::fromUtf8("0\u20131")},
        {GameResult::whiteForfeit, QString::fromUtf8("+\u2013\u2212")},
        {GameResult::blackForfeit, QString::fromUtf8("\u2212\u2013+")},
        {GameResult::doubleForfeit, QString::fromUtf8("\u2212\u2013\u2212")},
        {GameResult::whiteHalf, QString::fromUtf8("\u00BD\u20130")},
        {GameResult::blackHalf, QString::fromUtf8("0\u2013\u00BD")},
        {GameResult::doubleLoss, QString::fromUtf8("0\u20130")},
        {GameResult::fullBye, QStringLiteral("1 requested bye")},
        {GameResult::bye, QStringLiteral("1 bye")},
        {GameResult::halfBye, QString::fromUtf8("\u00BD bye")},
        {GameResult::zeroBye, QStringLiteral("0 bye")},
    };
    // Ties the table to the complete list of results: a result added to AllGameResults fails here
    // until it has a row with its label.
    ASSERT_EQ(labels.size(), static_cast<qsizetype>(core::AllGameResults.size()));
    for (const auto& [result, label] : labels) {
        EXPECT_EQ(resultLogLabel(result), label) << core::gameResultName(result).toStdString();
    }
}

TEST(RoundLifecycleTest, playersAreTheSameByLibraryIdElseFideIdElseNumberNameAndBirthDate)
{
    struct Case
    {
        const char* name;
        std::function<void(core::TournamentPlayer&)> change;
        bool same;
    };
    // The change is made on one side only. An ID that just one side has makes the players
    // different, although number, name and birth date still agree: the comparison does not fall
    // back to the weaker features.
    const QList<Case> cases = {
        {"unchanged", [](core::TournamentPlayer&) {}, true},
        {"renamed", [](core::TournamentPlayer& p) { p.name = QStringLiteral("Other"); }, false},
        {"other birth date", [](core::TournamentPlayer& p) { p.birthDate = QStringLiteral("1990-01-01"); }, false},
        {"FIDE ID on one side only", [](core::TournamentPlayer& p) { p.fideId = QStringLiteral("123"); }, false},
        {"library id on one side only", [](core::TournamentPlayer& p) { p.directoryId = QStringLiteral("d1"); }, false},
    };
    const Tournament a = tournamentOf(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament b = a;
        // Position 1 holds player number 2, since samePlayerIdentity takes player numbers, which
        // start at 1.
        c.change(b.players[1]);
        EXPECT_EQ(samePlayerIdentity(a, 2, b, 2), c.same);
    }

    // A shared library id wins over a renaming; a shared FIDE ID too.
    Tournament linked = a;
    linked.players[1].directoryId = QStringLiteral("d1");
    linked.players[1].fideId = QStringLiteral("100");
    Tournament renamed = linked;
    // The name and the FIDE ID now both differ, 100 against 200, and only the library id "d1" is
    // still shared. It has to decide alone.
    renamed.players[1].name = QStringLiteral("Renamed");
    renamed.players[1].fideId = QStringLiteral("200");
    EXPECT_TRUE(samePlayerIdentity(linked, 2, renamed, 2));
    Tournament fide = a;
    // Neither side has a library id here, so the comparison moves on to the FIDE ID, which
    // outweighs the different name.
    fide.players[1].fideId = QStringLiteral("100");
    Tournament fideRenamed = fide;
    fideRenamed.players[1].name = QStringLiteral("Renamed");
    EXPECT_TRUE(samePlayerIdentity(fide, 2, fideRenamed, 2));

    // Number 0 stands for the missing opponent of a bye. It equals another 0 but not a player, and
    // number 9, which none of the three players has, is not even the same as itself.
    EXPECT_TRUE(samePlayerIdentity(a, 0, a, 0));
    EXPECT_FALSE(samePlayerIdentity(a, 0, a, 1));
    EXPECT_FALSE(samePlayerIdentity(a, 9, a, 9));
}

TEST(RoundLifecycleTest, aResultIsEnteredOnlyOnAPendingBoardThatTheScreenShows)
{
    const core::FixedClock clock;
    const Tournament shown = publishedRound();
    struct Case
    {
        const char* name;
        // Changing one copy plays an edit made behind the screen's back; changing both gives a
        // state that the copies agree on but that does not allow an entry.
        std::function<void(Tournament& stored, Tournament& screen)> setUp;
        qint64 board;
    };
    // The draft and the decided board are the same in both copies, so these refusals come from the
    // state of the game and not from a difference. Player 2, renamed in one row, is Black on board
    // 1.
    const QList<Case> refused = {
        {"the bye board", [](Tournament&, Tournament&) {}, 3},
        {"no such board", [](Tournament&, Tournament&) {}, 7},
        {"a draft", [](Tournament& s, Tournament& c) { s.rounds[0].published = c.rounds[0].published = false; }, 1},
        {"entered meanwhile", [](Tournament& s, Tournament&) { s.rounds[0].games[0].result = GameResult::black; }, 1},
        {"shown decided",
         [](Tournament& s, Tournament& c) {
             s.rounds[0].games[0].result = c.rounds[0].games[0].result = GameResult::black;
         },
         1},
        {"rated flag changed", [](Tournament& s, Tournament&) { s.rounds[0].games[0].rated = false; }, 1},
        {"other player", [](Tournament& s, Tournament&) { s.players[1].name = QStringLiteral("Substitute"); }, 1},
        {"other tournament", [](Tournament& s, Tournament&) { s.id = QStringLiteral("other"); }, 1},
        {"finished", [](Tournament& s, Tournament&) { s.finished = true; }, 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        Tournament stored = shown;
        Tournament screen = shown;
        c.setUp(stored, screen);
        // White is the result asked for in every row. In "entered meanwhile" the stored result is
        // black, so it matches neither the pending board on the screen nor the wanted white; had
        // white been stored, the edit would return false instead of throwing.
        EXPECT_EQ(refusal([&] {
                      applyResultEdit(stored, screen, {1, c.board}, GameResult::white, clock);
                  }),
                  GameChanged);
    }

    Tournament stored = shown;
    // Counted beforehand, so that the test does not depend on how many entries the new tournament
    // starts with.
    const qsizetype entries = stored.audit.size();
    EXPECT_TRUE(applyResultEdit(stored, shown, {1, 2}, GameResult::blackForfeit, clock));
    EXPECT_EQ(stored.rounds[0].games[1].result, GameResult::blackForfeit);
    ASSERT_EQ(stored.audit.size(), entries + 1);
    EXPECT_EQ(core::toQString(stored.audit.back().value("action", std::string())), QStringLiteral("Recorded result"));
    // The detail shows the old label, the arrow and the new label: pending is a lone en dash, and
    // Black's forfeit win is minus, en dash, plus.
    EXPECT_EQ(core::toQString(stored.audit.back().value("detail", std::string())),
              QString::fromUtf8("Round 1, board 2: \u2013 \u2192 \u2212\u2013+"));
    // The same result again, from the same screen: nothing to do.
    EXPECT_FALSE(applyResultEdit(stored, shown, {1, 2}, GameResult::blackForfeit, clock));
    // The repeated entry returned false before logging, so the count is still one above the start.
    EXPECT_EQ(stored.audit.size(), entries + 1);
}

TEST(RoundLifecycleTest, aSampleTournamentChangesAResultDirectly)
{
    Tournament demo = publishedRound();
    demo.demo = true;
    // A decided board, equal in both copies. Without the demo flag this is the "shown decided"
    // case, which is refused above.
    demo.rounds[0].games[1].result = GameResult::white;
    Tournament stored = demo;
    EXPECT_TRUE(applyResultEdit(stored, demo, {1, 2}, GameResult::draw, core::FixedClock()));
    // The entry starts from the white win that was replaced and not from pending.
    EXPECT_EQ(core::toQString(stored.audit.back().value("detail", std::string())),
              QString::fromUtf8("Round 1, board 2: 1\u20130 \u2192 \u00BD\u2013\u00BD"));
}

TEST(RoundLifecycleTest, roundActionsApplyOnlyToTheLastRoundAsTheScreenShowsIt)
{
    const core::FixedClock clock;
    Tournament draft = publishedRound();
    draft.rounds[0].published = false;
    // Round 2 is a draft without games. The round actions look at the number and the published
    // flag of the last round and at the equality of the copies, so it needs no boards.
    addRound(draft, {}, false);
    draft.rounds[0].published = true;
    draft.rounds[0].games[0].result = draft.rounds[0].games[1].result = GameResult::draw;

    struct Case
    {
        const char* name;
        std::function<void(Tournament& stored, Tournament& screen)> setUp;
        qint64 round;
        RoundAction action;
    };
    // Rows that change both copies leave them equal, so the refusal has to come from the published
    // flag, the finished flag or the empty list. Rows that change only the stored copy test the
    // comparison; with a third round stored, round 2 is no longer the last one either.
    const QList<Case> refused = {
        {"an earlier round", [](Tournament&, Tournament&) {}, 1, RoundAction::publish},
        {"a round the screen does not know",
         [](Tournament& s, Tournament&) { addRound(s, {}, false); },
         2,
         RoundAction::publish},
        {"published",
         [](Tournament& s, Tournament& c) { s.rounds[1].published = c.rounds[1].published = true; },
         2,
         RoundAction::discard},
        {"finished",
         [](Tournament& s, Tournament& c) { s.finished = c.finished = true; },
         2,
         RoundAction::completeTournament},
        {"no round at all",
         [](Tournament& s, Tournament& c) {
             // Both lists are emptied to keep the copies equal. The edit must notice the empty
             // list before it reads the last round.
             s.rounds.clear();
             c.rounds.clear();
         },
         0,
         RoundAction::completeTournament},
        {"changed meanwhile",
         [](Tournament& s, Tournament&) { s.city = QStringLiteral("Elsewhere"); },
         2,
         RoundAction::publish},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        Tournament stored = draft;
        Tournament screen = draft;
        c.setUp(stored, screen);
        // Each row gets fresh copies of the draft, so no row sees the changes of another.
        EXPECT_EQ(refusal([&] { applyRoundActionEdit(stored, screen, c.round, c.action, clock); }), RoundChanged);
    }

    const auto lastAction = [](const Tournament& t) {
        return core::toQString(t.audit.back().value("action", std::string()));
    };
    // This published copy is also the starting point of the completion below, where it serves as
    // both the stored and the screen copy.
    Tournament published = draft;
    EXPECT_TRUE(applyRoundActionEdit(published, draft, 2, RoundAction::publish, clock));
    EXPECT_TRUE(published.rounds[1].published);
    EXPECT_EQ(lastAction(published), QStringLiteral("Published round 2"));

    // Starts again from the draft, because a published round can no longer be discarded.
    Tournament discarded = draft;
    EXPECT_TRUE(applyRoundActionEdit(discarded, draft, 2, RoundAction::discard, clock));
    EXPECT_EQ(discarded.rounds.size(), 1);
    EXPECT_EQ(lastAction(discarded), QStringLiteral("Discarded draft round 2"));

    Tournament completed = published;
    // Completing is the one action allowed while the last round is published.
    EXPECT_TRUE(applyRoundActionEdit(completed, published, 2, RoundAction::completeTournament, clock));
    EXPECT_TRUE(completed.finished);
    EXPECT_EQ(lastAction(completed), QStringLiteral("Completed tournament"));
}

TEST(RoundLifecycleTest, discardingTheOnlyRoundClearsTheBakuBoundary)
{
    Tournament t = tournamentOf(8);
    t.acceleration = QStringLiteral("baku");
    t.bakuBoundary = 4;
    // The draft is the only round, so discarding it empties the list. With an earlier round left,
    // the boundary of 4 would stay.
    addRound(t, {game(1, 1, 3, GameResult::pending)}, false);
    Tournament stored = t;
    EXPECT_TRUE(applyRoundActionEdit(stored, t, 1, RoundAction::discard, core::FixedClock()));
    EXPECT_TRUE(stored.rounds.isEmpty());
    EXPECT_FALSE(stored.bakuBoundary.has_value());
}

TEST(RoundLifecycleTest, roundActionsHaveTheirStoredNames)
{
    for (const RoundAction action : {RoundAction::publish, RoundAction::discard, RoundAction::completeTournament}) {
        // The round trip shows that the name lookup knows each of the three actions.
        EXPECT_EQ(roundActionFromName(roundActionName(action)), action);
    }
    EXPECT_EQ(roundActionName(RoundAction::completeTournament), QStringLiteral("completeTournament"));
    // Names are matched exactly: "Publish" with a capital letter is not "publish".
    EXPECT_THROW(roundActionFromName(QStringLiteral("Publish")), core::InvalidArgumentError);
}

// Stores two tournaments, the tested one and "Other", and selects the tested one. The second gives
// the tests another selection, so that they can tell an edit that moves the selection from one
// that leaves it.
class StoredEditTest : public testing::PairingFixture
{
protected:
    void SetUp() override
    {
        m_tournament = publishedRound();
        Tournament other = tournamentOf(2);
        other.name = QStringLiteral("Other");
        store(other);
        m_other = other.id;
        storeAndSelect(m_tournament);
    }
    // The reference leads to the controller's own entry. Tests that need the screen as it was
    // before an edit take a copy of it.
    const Tournament& listed() const { return *m_controller->listedTournament(m_tournament.id); }

    Tournament m_tournament = publishedRound();
    QString m_other;
};

TEST_F(StoredEditTest, aResultIsStoredAndTheTournamentSelected)
{
    // Selecting the other tournament first gives the last check its meaning: the entry itself must
    // bring the selection back.
    controller().selectTournament(m_other);
    const Tournament screen = listed();
    ASSERT_EQ(outcome(enterGameResult(controller(), screen, {1, 1}, GameResult::white)), QStringLiteral("<ok>"));
    // The stored document and the controller's list are checked separately, since an edit has to
    // reach both.
    EXPECT_EQ(stored(m_tournament.id)->rounds[0].games[0].result, GameResult::white);
    EXPECT_EQ(listed().rounds[0].games[0].result, GameResult::white);
    EXPECT_EQ(controller().selectedTournamentId(), m_tournament.id);
}

TEST_F(StoredEditTest, theSameResultAgainWritesNothing)
{
    const Tournament screen = listed();
    ASSERT_EQ(outcome(enterGameResult(controller(), screen, {1, 1}, GameResult::white)), QStringLiteral("<ok>"));
    // Both counts are taken after the first entry, so a difference later could come only from the
    // repeated one.
    const std::size_t operations = m_repository.outboxCount();
    const qsizetype entries = stored(m_tournament.id)->audit.size();
    // The screen still shows the board as pending, and the stored result already is the new one.
    EXPECT_EQ(outcome(enterGameResult(controller(), screen, {1, 1}, GameResult::white)), QStringLiteral("<ok>"));
    // An edit that returns false succeeds for the caller but queues no outbox operation and adds
    // no log entry.
    EXPECT_EQ(m_repository.outboxCount(), operations);
    EXPECT_EQ(stored(m_tournament.id)->audit.size(), entries);
}

TEST_F(StoredEditTest, twoScreensEnteringDifferentResultsOnOneBoard)
{
    // Both copies are taken before the first entry, so both show board 1 as pending.
    const Tournament first = listed();
    const Tournament second = listed();
    // Both entries are queued before either outcome is awaited. The first stores white; the second
    // then finds white where its screen shows pending and it wants draw, so it is refused and
    // white stays.
    QFuture<void> a = enterGameResult(controller(), first, {1, 1}, GameResult::white);
    QFuture<void> b = enterGameResult(controller(), second, {1, 1}, GameResult::draw);
    EXPECT_EQ(outcome(a), QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(b), GameChanged);
    EXPECT_EQ(stored(m_tournament.id)->rounds[0].games[0].result, GameResult::white);
    EXPECT_EQ(listed().rounds[0].games[0].result, GameResult::white);
}

TEST_F(StoredEditTest, aPendingConflictRefusesResultsAndRoundActionsWithTheirSentences)
{
    addConflict(m_tournament.id);
    // The conflict was written to the store directly, so the controller has to load before the
    // edits.
    load();
    const Tournament screen = listed();
    EXPECT_EQ(outcome(enterGameResult(controller(), screen, {1, 1}, GameResult::white)),
              QStringLiteral("Resolve the synchronization conflict before editing results."));
    // Round 1 is published and the screen copy is current, so the edit itself would accept the
    // completion. The sentence therefore shows that the conflict is what refuses it.
    EXPECT_EQ(outcome(applyRoundAction(controller(), screen, 1, RoundAction::completeTournament)),
              QStringLiteral("Resolve the synchronization conflict before changing the round."));
}

TEST_F(StoredEditTest, aRoundActionLeavesTheSelectionAndReloadsBeforeARefusal)
{
    Tournament t = listed();
    // The two pending boards of round 1 get results before a draft of round 2 is added on top.
    t.rounds[0].games[0].result = t.rounds[0].games[1].result = GameResult::draw;
    addRound(t,
             {game(1, 1, 3, GameResult::pending), game(2, 5, 2, GameResult::pending), game(3, 4, 0, GameResult::bye)},
             false);
    store(t);
    load();
    controller().selectTournament(m_other);
    // The copy shows round 2 as a draft and is used for both actions below, so it is out of date
    // for the second one.
    const Tournament screen = listed();
    ASSERT_EQ(outcome(applyRoundAction(controller(), screen, 2, RoundAction::publish)), QStringLiteral("<ok>"));
    EXPECT_TRUE(stored(t.id)->rounds[1].published);
    // Unlike result entry, a round action keeps the other tournament selected.
    EXPECT_EQ(controller().selectedTournamentId(), m_other);

    // The screen still shows the draft: publishing again is refused, and the list shows what is stored.
    EXPECT_EQ(outcome(applyRoundAction(controller(), screen, 2, RoundAction::discard)), RoundChanged);
    // The refused discard has removed nothing: round 2 is still listed, and as published.
    EXPECT_TRUE(listed().rounds[1].published);
}

TEST_F(StoredEditTest, completingWithResultsMissingIsRefusedByTheValidator)
{
    Tournament t = listed();
    // With one planned round the number of rounds is right, so what stands in the way of
    // completing is the two pending boards.
    t.plannedRounds = 1;
    store(t);
    load();
    // Read after the test's own store and load, so that a later difference could come only from
    // the refused completion.
    const QByteArray before = fileBytes();
    QFuture<void> completion = applyRoundAction(controller(), listed(), 1, RoundAction::completeTournament);
    // applyRoundActionEdit accepts this completion, as the round is the last one and the copies
    // are equal. The refusal comes later, when the changed document is validated, and reaches the
    // caller through the future.
    EXPECT_EQ(outcome(completion),
              QStringLiteral("Complete and publish every planned round before finishing the tournament."));
    // Comparing the bytes of the file shows that the refused edit left no trace, neither the
    // finished flag nor a log entry.
    EXPECT_EQ(fileBytes(), before);
}

} // namespace
} // namespace bv::rounds
