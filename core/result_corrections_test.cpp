/*
 * Exercises corrections of published results in individual and team tournaments: applying one,
 * reading a corrected board back, validating the stored history and guarding a save. A typical
 * test builds a small tournament, reads a board's JSON with publishedGameJson, hands it to
 * applyResultCorrection as the before value, and then checks the rounds, the history and the audit
 * log. The history and guard tests start from a tournament that already holds a correction and
 * damage or extend it. Table rows each work on a freshly built tournament, so one row cannot
 * affect the next, and the expected sentence shows which check answered.
 */
#include "core/result_corrections.h"

#include "core/errors.h"
#include "core/rules_test_fixtures.h"
#include "core/team_settings.h"
#include "core/team_validation.h"
#include "core/tournament_validation.h"
#include "core/uuid.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bv::core;
using namespace bv::core::testing;

namespace {

// Reported lies half an hour before Recorded, so a default attempt passes the rule that a
// correction cannot be reported after it is recorded.
const UtcTime Reported = *UtcTime::parse(QStringLiteral("2025-03-08T18:00:00.000Z"));
const UtcTime Recorded = *UtcTime::parse(QStringLiteral("2025-03-08T18:30:00.000Z"));

// Four entrants, five planned rounds: rounds 1 and 2 published with results, round 3 a draft.
Tournament swissWithDraft()
{
    // Each pairing below reads white, black, result. Board 1 of round 2 is therefore player 4 with
    // White against player 1, won by Black, and it is the board that Attempt corrects by default.
    Tournament tournament = makeTournament(4, 5);
    tournament.rounds.append(makeRound(1, {{1, 3, GameResult::white}, {2, 4, GameResult::draw}}));
    tournament.rounds.append(makeRound(2, {{4, 1, GameResult::black}, {3, 2, GameResult::white}}));
    // The final false leaves round 3 unpublished, which makes it the draft that a timely
    // correction discards.
    tournament.rounds.append(makeRound(3, {{1, 2, GameResult::pending}, {4, 3, GameResult::pending}}, false));
    return tournament;
}

// The game is taken by value, so a caller can derive a changed copy and still use the JSON it
// started from.
Json withResult(Json game, const char* result)
{
    game["result"] = result;
    return game;
}

// The arguments of one correction, with defaults that are accepted on swissWithDraft. A test
// overrides the field it is about, so a refusal can be traced to that field.
struct Attempt
{
    qint64 round = 2;
    qint64 board = 1;
    // Both after and before are functions because the published JSON is not known until attempt
    // reads it. The default changes the black win on board 1 to a draw, which is a real change.
    std::function<Json(const Json&)> after = [](const Json& before) {
        return withResult(before, "draw");
    };
    QString reason = QStringLiteral("Scoresheet signed as a draw");
    QString actor = QStringLiteral("arbiter@example.org");
    UtcTime reported = Reported;
    UtcTime recorded = Recorded;
    CorrectionTiming timing = CorrectionTiming::withinDeadline;
    // Returns the published JSON unchanged, which is what applyResultCorrection requires. Tests of
    // an outdated form replace this function.
    std::function<Json(const Json&)> before = [](const Json& published) {
        return published;
    };
};

// Reads the board as published, overlay included, and builds both sides of the correction from
// that single reading. A StateError from applyResultCorrection passes through to the caller.
void attempt(Tournament& tournament, const Attempt& a)
{
    // Stays an empty object when the lookup below throws. The after function can still set a
    // result on it, so the call goes ahead and the refusal comes from applyResultCorrection
    // itself.
    Json published = Json::object();
    try {
        published = publishedGameJson(tournament, a.round, a.board);
    } catch (const StateError&) {
        // A round without the board: the correction itself must refuse it.
    }
    applyResultCorrection(tournament,
                          a.round,
                          a.before(published),
                          a.after(published),
                          a.reason,
                          a.actor,
                          a.reported,
                          a.timing,
                          a.recorded);
}

// Turns the outcome into text that a test can compare: the sentence of the StateError, or
// "accepted" when nothing was thrown. Other exception types are not caught and fail the test.
QString refusal(Tournament& tournament, const Attempt& a)
{
    try {
        attempt(tournament, a);
    } catch (const StateError& error) {
        return error.message();
    }
    return QStringLiteral("accepted");
}

} // namespace

// Each row breaks one rule and expects both the matching sentence and an untouched tournament,
// since a refused correction must not leave a partial change behind.
TEST(ApplyResultCorrection, refusesWithTheFirstFailingCheckAndChangesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(Tournament&, Attempt&)> setUp;
        const char* message;
    };
    // The length rows sit one character past the limits: 1001 against 1000 for the reason and 321
    // against 320 for the recorder name. A blank name shares the sentence of the reason and time
    // checks, while an overlong one has its own.
    const Case cases[] = {
        {"demo tournament", [](Tournament& t, Attempt&) { t.demo = true; }, "Choose a published game to correct."},
        {"unpublished round", [](Tournament&, Attempt& a) { a.round = 3; }, "Choose a published game to correct."},
        {"round 0", [](Tournament&, Attempt& a) { a.round = 0; }, "Choose a published game to correct."},
        {"blank reason",
         [](Tournament&, Attempt& a) { a.reason = QStringLiteral("  \t"); },
         "Enter a reason and a notification time that is not in the future."},
        {"reason of 1001",
         [](Tournament&, Attempt& a) { a.reason = QString(1001, QLatin1Char('r')); },
         "Enter a reason and a notification time that is not in the future."},
        {"reported after recorded",
         [](Tournament&, Attempt& a) { a.reported = a.recorded.addSeconds(1); },
         "Enter a reason and a notification time that is not in the future."},
        {"blank actor",
         [](Tournament&, Attempt& a) { a.actor = QStringLiteral(" "); },
         "Enter a reason and a notification time that is not in the future."},
        {"actor of 321",
         [](Tournament&, Attempt& a) { a.actor = QString(321, QLatin1Char('a')); },
         "The name recording the correction must be at most 320 characters."},
        {"stale before",
         [](Tournament&, Attempt& a) {
             // The stored result is a black win, so a before value claiming a white win no longer
             // matches the published JSON.
             a.before = [](const Json& p) {
                 return withResult(p, "white");
             };
         },
         "This result changed. Reopen it and review the correction."},
        {"same result",
         [](Tournament&, Attempt& a) {
             // The before value is current here, and the refusal comes from after being identical
             // to it.
             a.after = [](const Json& p) {
                 return p;
             };
         },
         "Choose a different result."},
        {"next round deadline without a next round",
         [](Tournament& t, Attempt& a) {
             // Without the draft, round 2 is the last round, so no next round exists whose end
             // could serve as the deadline.
             t.rounds.removeLast();
             a.timing = CorrectionTiming::beforeNextRoundEnd;
         },
         "The next round has not been paired. Confirm the announced deadline."},
        {"other players",
         [](Tournament&, Attempt& a) {
             a.after = [](const Json& p) {
                 // The result changes as well, so the row gets past the check for a different
                 // result and fails on the players: 4 against 1 has become 4 against 2.
                 Json g = withResult(p, "draw");
                 g["black"] = 2;
                 return g;
             };
         },
         "Keep the paired players and enter a final result for an earlier round."},
        {"pending in an earlier round",
         [](Tournament&, Attempt& a) {
             // The round 3 draft is still present, which makes round 2 an earlier round, and there
             // a result cannot go back to pending.
             a.after = [](const Json& p) {
                 return withResult(p, "pending");
             };
         },
         "Keep the paired players and enter a final result for an earlier round."},
        {"pending in the last round of a finished tournament",
         [](Tournament& t, Attempt& a) {
             // Removing the draft makes round 2 the last round, where a pending result is
             // otherwise accepted. The finished flag is what causes the refusal.
             t.rounds.removeLast();
             t.finished = true;
             a.after = [](const Json& p) {
                 return withResult(p, "pending");
             };
         },
         "Keep the paired players and enter a final result for an earlier round."},
        {"pending for the rating report",
         [](Tournament& t, Attempt& a) {
             // The draft is removed for the same reason as in the finished case, so the
             // rating-only timing alone decides the refusal.
             t.rounds.removeLast();
             a.timing = CorrectionTiming::ratingOnly;
             a.after = [](const Json& p) {
                 return withResult(p, "pending");
             };
         },
         "Keep the paired players and enter a final result for an earlier round."},
    };
    for (const Case& c : cases) {
        Tournament tournament = swissWithDraft();
        Attempt a;
        c.setUp(tournament, a);
        // Copied after setUp, because setUp may itself alter the tournament, and those alterations
        // must not count as changes made by the correction.
        const Tournament original = tournament;
        EXPECT_EQ(refusal(tournament, a), QString::fromUtf8(c.message)) << c.name;
        EXPECT_TRUE(tournamentsEqual(tournament, original)) << c.name;
    }
}

// Follows one accepted correction through its effects: the game in the round, the dropped draft,
// the history entry and the two audit entries.
TEST(ApplyResultCorrection, recordsTheCorrectionAndDiscardsTheOutdatedDraft)
{
    Tournament tournament = swissWithDraft();
    Attempt a;
    // The text is 1003 characters with its blanks but 1000 once trimmed. It is accepted, so the
    // limit applies to the trimmed reason, and the history stores the trimmed form.
    a.reason = QStringLiteral("  ") + QString(1000, QLatin1Char('x')) + QStringLiteral(" ");
    a.recorded = a.reported; // equal times are fine
    attempt(tournament, a);

    ASSERT_EQ(tournament.rounds.size(), 2) << "the round-3 draft was paired from the wrong result";
    EXPECT_EQ(tournament.rounds[1].games[0].result, GameResult::draw);
    ASSERT_EQ(tournament.resultCorrections.size(), 1);
    const ResultCorrection& c = tournament.resultCorrections[0];
    EXPECT_TRUE(isUuidText(c.id));
    EXPECT_EQ(c.round, 2);
    // A correction within the deadline counts from the round after the corrected one, here 2 + 1 =
    // 3, the round whose draft was discarded and has to be paired again.
    EXPECT_EQ(c.effectiveFromRound, 3);
    EXPECT_EQ(c.reason, QString(1000, QLatin1Char('x')));
    // The history keeps the complete JSON of the game on both sides, not just the two results.
    EXPECT_EQ(c.before, makeGame(1, 4, 1, GameResult::black).toJson());
    EXPECT_EQ(c.after, makeGame(1, 4, 1, GameResult::draw).toJson());
    EXPECT_EQ(c.reportedAt, QStringLiteral("2025-03-08T18:00:00.000Z"));
    EXPECT_EQ(c.recordedAt, c.reportedAt);

    ASSERT_GE(tournament.audit.size(), 2);
    // The discard is logged before the correction, so it is the second entry from the end.
    const Json& discard = tournament.audit[tournament.audit.size() - 2];
    EXPECT_EQ(discard["action"], "Discarded outdated pairing draft");
    EXPECT_EQ(discard["detail"], "Result correction in round 2");
    const Json& entry = tournament.audit.back();
    EXPECT_EQ(entry["action"], "Corrected result");
    EXPECT_EQ(entry["detail"], "Round 2 · " + QString(1000, QLatin1Char('x')).toStdString());
    // The audit entry carries the id of the history entry, which ties the two records together.
    EXPECT_EQ(entry["correctionId"], c.id.toStdString());
    EXPECT_EQ(entry["actor"], "arbiter@example.org");
    // Validating the entire tournament shows that the applied correction also satisfies the
    // history checks run on a stored document.
    EXPECT_NO_THROW(validateTournament(tournament));
}

// Covers two consequences of a correction's place and timing: whether a result may return to
// pending, and whether an existing draft survives.
TEST(ApplyResultCorrection, restoresAPendingResultOnlyInTheCurrentRound)
{
    Tournament tournament = swissWithDraft();
    // With the draft gone, round 2 is the current round, so its result may be reopened.
    tournament.rounds.removeLast();
    Attempt a;
    a.after = [](const Json& p) {
        return withResult(p, "pending");
    };
    attempt(tournament, a);
    EXPECT_EQ(tournament.rounds[1].games[0].result, GameResult::pending);

    Tournament later = swissWithDraft();
    Attempt next;
    next.timing = CorrectionTiming::beforeNextRoundEnd;
    attempt(later, next);
    EXPECT_EQ(later.rounds.size(), 3) << "only a correction within the deadline discards the draft";
    // The round 3 draft was already paired and is kept, so the correction first takes effect in
    // round 4, two rounds after the corrected one.
    EXPECT_EQ(later.resultCorrections[0].effectiveFromRound, 4);
}

// Checks the decision on its own, without applying a correction. Each row changes the system, the
// round, the timing or the published flag.
TEST(DraftDiscard, onlyForTimelySwissCorrectionsBeforeAnUnpublishedRound)
{
    struct Case
    {
        const char* name;
        std::function<void(Tournament&)> change;
        qint64 round;
        CorrectionTiming timing;
        bool discards;
    };
    const auto none = [](Tournament&) {
    };
    // The dubov row corrects round 1 while the draft is round 3, so the corrected round need not
    // be the one directly before the draft. Naming round 3 itself gives false because no draft
    // follows it.
    const Case cases[] = {
        {"dutch", none, 2, CorrectionTiming::withinDeadline, true},
        {"dubov", [](Tournament& t) { t.system = QStringLiteral("dubov"); }, 1, CorrectionTiming::withinDeadline, true},
        {"round robin",
         [](Tournament& t) { t.system = QStringLiteral("roundRobin"); },
         2,
         CorrectionTiming::withinDeadline,
         false},
        {"later deadline", none, 2, CorrectionTiming::beforeNextRoundEnd, false},
        {"rating only", none, 2, CorrectionTiming::ratingOnly, false},
        {"the draft itself", none, 3, CorrectionTiming::withinDeadline, false},
        {"published last round",
         [](Tournament& t) { t.rounds.back().published = true; },
         2,
         CorrectionTiming::withinDeadline,
         false},
    };
    for (const Case& c : cases) {
        Tournament tournament = swissWithDraft();
        c.change(tournament);
        EXPECT_EQ(correctionDiscardsDraftRound(tournament, c.round, c.timing), c.discards) << c.name;
    }
}

// A rating-only correction leaves the stored game alone and is visible through the overlay. Once a
// board has one, further corrections of that board must be rating-only too.
TEST(RatingOnlyCorrection, isLaidOverTheBoardAndLocksItToRatingOnly)
{
    Tournament tournament = swissWithDraft();
    Attempt late;
    late.timing = CorrectionTiming::ratingOnly;
    late.after = [](const Json& p) {
        Json g = withResult(p, "white");
        g["rated"] = false;
        return g;
    };
    attempt(tournament, late);
    EXPECT_EQ(tournament.rounds.size(), 3) << "a rating-only correction discards nothing";
    EXPECT_EQ(tournament.rounds[1].games[0].result, GameResult::black) << "the stored game stays";
    EXPECT_EQ(tournament.audit.back()["action"], "Recorded rating-only correction");

    // The overlay is on by default and takes both the result and the rated flag from the
    // correction. The next call passes false and gets the stored black win instead.
    const Json overlaid = publishedGameJson(tournament, 2, 1);
    EXPECT_EQ(overlaid, makeGame(1, 4, 1, GameResult::white, false).toJson());
    EXPECT_EQ(publishedGameJson(tournament, 2, 1, false), makeGame(1, 4, 1, GameResult::black).toJson());

    // The before value comes from the overlaid board and therefore matches, so the refusal is due
    // to the default timing, withinDeadline.
    Attempt timely; // before taken from the overlaid board
    EXPECT_EQ(refusal(tournament, timely), QStringLiteral("This late correction is for the rating report only."));
    Attempt stale;
    // Supplies the stored game instead of the overlaid one. This attempt also has the wrong
    // timing, yet it gets the sentence about a changed result, so the before comparison comes
    // first.
    stale.before = [](const Json&) {
        return makeGame(1, 4, 1, GameResult::black).toJson();
    };
    EXPECT_EQ(refusal(tournament, stale), QStringLiteral("This result changed. Reopen it and review the correction."));
    Attempt again = late;
    // The second rating-only correction builds on the overlaid game, so its before value is the
    // white win recorded by the first one, not the stored black win.
    again.after = [](const Json& p) {
        return withResult(p, "draw");
    };
    EXPECT_EQ(refusal(tournament, again), QStringLiteral("accepted"));
    EXPECT_EQ(publishedGameJson(tournament, 2, 1)["result"], "draw") << "the latest rating-only correction wins";
    EXPECT_NO_THROW(validateTournament(tournament));
}

TEST(PublishedGameJson, failsForABoardTheRoundDoesNotHold)
{
    // Round 2 exists but has no board 9, while round 7 does not exist at all. Both end in the same
    // exception type.
    const Tournament tournament = swissWithDraft();
    EXPECT_THROW(publishedGameJson(tournament, 2, 9), StateError);
    EXPECT_THROW(publishedGameJson(tournament, 7, 1), StateError);
}

namespace {

// The starting point for the history and guard tests: board 1 of round 2 corrected from a black
// win to a draw, one history entry, and two published rounds because the draft was discarded.
Tournament corrected()
{
    Tournament tournament = swissWithDraft();
    attempt(tournament, Attempt());
    return tournament;
}

} // namespace

// Damages one field of a consistent history per row and expects the validator's FormatError. The
// undamaged history is accepted at the end, which shows that the refusals come from the damage.
TEST(CorrectionHistory, refusesInconsistentStoredHistories)
{
    struct Case
    {
        const char* name;
        std::function<void(Tournament&)> fault;
        const char* message;
    };
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // the faults would never reach the tournament.
    const auto first = [](Tournament& t) -> ResultCorrection& {
        return t.resultCorrections[0];
    };
    // The bounds follow from corrected(). It holds one correction, so revision 2 is too high; it
    // has two rounds, so round 3 does not exist; effective round 2 is not after the corrected
    // round 2; and 7 lies beyond the five planned rounds.
    const Case cases[] = {
        {"revision beyond the history",
         [](Tournament& t) { t.rounds[1].correctionRevision = 2; },
         "Invalid pairing correction revision."},
        {"negative revision",
         [](Tournament& t) { t.rounds[0].correctionRevision = -1; },
         "Invalid pairing correction revision."},
        {"empty id", [&](Tournament& t) { first(t).id.clear(); }, "Invalid result correction history."},
        {"repeated id",
         [](Tournament& t) { t.resultCorrections.append(t.resultCorrections[0]); },
         "Invalid result correction history."},
        {"round 0", [&](Tournament& t) { first(t).round = 0; }, "Invalid result correction history."},
        {"round beyond the rounds", [&](Tournament& t) { first(t).round = 3; }, "Invalid result correction history."},
        {"effective before the round",
         [&](Tournament& t) { first(t).effectiveFromRound = 2; },
         "Invalid result correction history."},
        {"effective beyond the plan",
         [&](Tournament& t) { first(t).effectiveFromRound = 7; },
         "Invalid result correction history."},
        {"reason of 1001",
         [&](Tournament& t) { first(t).reason = QString(1001, QLatin1Char('r')); },
         "Invalid result correction history."},
        {"actor of 321",
         [&](Tournament& t) { first(t).actor = QString(321, QLatin1Char('a')); },
         "Invalid result correction history."},
        {"blank actor",
         [&](Tournament& t) { first(t).actor = QStringLiteral("  "); },
         "Invalid result correction history."},
        {"unreadable time",
         [&](Tournament& t) { first(t).recordedAt = QStringLiteral("yesterday"); },
         "Invalid result correction history."},
        {"reported after recorded",
         [&](Tournament& t) { first(t).reportedAt = QStringLiteral("2025-03-08T19:00:00.000Z"); },
         "Invalid result correction history."},
        {"black player changed", [&](Tournament& t) { first(t).after["black"] = 3; }, "Invalid corrected game."},
        {"played game turned into a full bye",
         [&](Tournament& t) { first(t).after["result"] = "fullBye"; },
         "Invalid corrected game."},
        {"rating-only to pending",
         [&](Tournament& t) {
             // Both fields change because the rule concerns their combination: a rating-only
             // correction has to name a final result.
             first(t).timing = CorrectionTiming::ratingOnly;
             first(t).after["result"] = "pending";
         },
         "Invalid corrected game."},
    };
    for (const Case& c : cases) {
        Tournament tournament = corrected();
        c.fault(tournament);
        try {
            validateResultCorrectionHistory(tournament);
            // Reached when the validator let the damaged history through. Without it such a row
            // would pass unnoticed.
            ADD_FAILURE() << c.name;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.name;
        }
    }

    // Kept out of the table because a correction naming no existing board raises StateError rather
    // than FormatError.
    Tournament missingBoard = corrected();
    missingBoard.resultCorrections[0].before["board"] = 9;
    EXPECT_THROW(validateResultCorrectionHistory(missingBoard), StateError);
    EXPECT_NO_THROW(validateResultCorrectionHistory(corrected()));
}

// Compares a stored document with a changed one, as a save would. The rows cover edits of the
// history, edits of rounds without a correction, and new corrections that do or do not account for
// the round changes.
TEST(CorrectionGuard, historyOnlyGrowsThroughAuditedCorrections)
{
    struct Case
    {
        const char* name;
        std::function<Tournament()> stored;
        std::function<void(Tournament&)> change;
        const char* message; // nullptr: accepted
    };
    const Case cases[] = {
        {"no corrections anywhere",
         swissWithDraft,
         [](Tournament& t) { t.rounds[0].games[0].result = GameResult::black; },
         nullptr},
        {"correction removed",
         corrected,
         [](Tournament& t) { t.resultCorrections.clear(); },
         "Result correction history cannot be removed."},
        {"reason rewritten",
         corrected,
         [](Tournament& t) { t.resultCorrections[0].reason += QStringLiteral("!"); },
         "Result correction history cannot be rewritten."},
        {"decided result changed without a correction",
         corrected,
         [](Tournament& t) { t.rounds[0].games[1].result = GameResult::white; },
         "Use an audited result correction."},
        {"rated flag changed without a correction",
         corrected,
         [](Tournament& t) { t.rounds[0].games[1].rated = false; },
         "Use an audited result correction."},
        {"decided game removed",
         corrected,
         [](Tournament& t) { t.rounds[0].games.removeLast(); },
         "Use an audited result correction."},
        {"pending result entered",
         [] {
             // Here the stored document itself has an undecided game. Entering its first result
             // needs no correction, unlike changing a result that was already decided.
             Tournament t = corrected();
             t.rounds[1].games[1].result = GameResult::pending;
             return t;
         },
         [](Tournament& t) { t.rounds[1].games[1].result = GameResult::black; },
         nullptr},
        {"published round unpublished",
         corrected,
         [](Tournament& t) { t.rounds[1].published = false; },
         "Published pairings cannot be removed by a result correction."},
        {"published round dropped",
         corrected,
         [](Tournament& t) { t.rounds.removeLast(); },
         "Published pairings cannot be removed by a result correction."},
        {"revision rewritten",
         corrected,
         [](Tournament& t) { t.rounds[0].correctionRevision = 0; },
         "Published pairing evidence cannot be rewritten."},
        {"new correction",
         corrected,
         [](Tournament& t) {
             // Board 2 of round 2 is still a white win and has no correction yet. Changing it to a
             // black win through attempt adds a history entry that explains the round change
             // exactly.
             Attempt a;
             a.board = 2;
             a.after = [](const Json& p) {
                 return withResult(p, "black");
             };
             attempt(t, a);
         },
         nullptr},
        {"new correction with another round change",
         corrected,
         [](Tournament& t) {
             Attempt a;
             a.board = 2;
             a.after = [](const Json& p) {
                 return withResult(p, "black");
             };
             attempt(t, a);
             // The correction concerns round 2, so replaying it cannot produce this change in
             // round 1, and the save is refused.
             t.rounds[0].games[1].rated = false;
         },
         "Save result corrections separately from other round changes."},
        {"new correction that does not replay",
         corrected,
         [](Tournament& t) {
             Attempt a;
             a.board = 2;
             a.after = [](const Json& p) {
                 return withResult(p, "black");
             };
             attempt(t, a);
             // The stored board says white, so after this edit the new entry no longer fits the
             // document it is replayed on, although the rounds themselves were changed properly.
             t.resultCorrections.back().before["result"] = "draw";
         },
         "This result changed. Reopen it and review the correction."},
    };
    for (const Case& c : cases) {
        const Tournament stored = c.stored();
        // The change is applied to a separate deep copy, so the stored side of the comparison
        // keeps its state.
        Tournament updated = stored.deepCopy();
        c.change(updated);
        try {
            guardResultCorrectionChanges(stored, updated);
            // No exception is right only for rows without a message. In the handler below, such a
            // row compares against "accepted", so an unexpected refusal shows its sentence in the
            // failure.
            EXPECT_EQ(c.message, nullptr) << c.name;
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message ? c.message : "accepted")) << c.name;
        }
    }
}

namespace {

// Builds a match on two boards with the same result on both. Team n fields players 2n - 1 and 2n,
// so for home 1 and away 3 the boards are 1 against 5 and 2 against 6.
TeamMatch teamMatch(qint64 home, qint64 away, GameResult result)
{
    TeamMatch match(home, away);
    for (qint64 board = 1; board <= 2; ++board) {
        match.boards.append(MatchBoard(board, (home - 1) * 2 + board, (away - 1) * 2 + board, result));
    }
    return match;
}

// Four teams of two players on two boards; rounds 1 and 2 played and published, round 3 a draft.
Tournament teamWithDraft()
{
    Tournament tournament = makeTournament(8, 5);
    tournament.system = QStringLiteral("teamSwiss");
    TeamSettings settings(2);
    for (qint64 number = 1; number <= 4; ++number) {
        Team team(number, QStringLiteral("Team %1").arg(number));
        // Must use the same numbering as teamMatch: team 3, for example, gets players 5 and 6.
        team.roster = {(number - 1) * 2 + 1, (number - 1) * 2 + 2};
        settings.teams.append(team);
    }
    // The third argument publishes a round. Round 3 omits it and stays a draft.
    settings.rounds = {
        createTeamRound(1, {teamMatch(1, 2, GameResult::white), teamMatch(3, 4, GameResult::draw)}, true),
        createTeamRound(2, {teamMatch(1, 3, GameResult::black), teamMatch(2, 4, GameResult::white)}, true),
        createTeamRound(3, {teamMatch(1, 4, GameResult::pending), teamMatch(2, 3, GameResult::pending)}),
    };
    tournament.teamEvent = settings;
    // The player rounds are derived from the team rounds, and validation compares the two, so they
    // must be rebuilt after the team event is set.
    rebuildIndividualRounds(tournament);
    return tournament;
}

// Sets the same result on each board of a copied match. The loop variable has to be a reference,
// or the edits would be lost.
Json withBoardResults(Json match, const char* result)
{
    for (Json& board : match["boards"]) {
        board["result"] = result;
    }
    return match;
}

} // namespace

// A team correction swaps the whole match, after which both the team rounds and the derived player
// rounds must show the new result and have lost the draft.
TEST(TeamResultCorrection, replacesTheMatchRederivesGamesAndDiscardsTheDraft)
{
    Tournament tournament = teamWithDraft();
    ASSERT_NO_THROW(validateTournament(tournament));
    // In a team tournament the last argument is the home team's number, so this reads the round 2
    // match of team 1 against team 3.
    const Json before = publishedGameJson(tournament, 2, 1);
    EXPECT_EQ(before, teamMatch(1, 3, GameResult::black).toJson());
    applyResultCorrection(tournament,
                          2,
                          before,
                          withBoardResults(before, "draw"),
                          QStringLiteral("Both boards were drawn"),
                          QStringLiteral("Local organizer"),
                          Reported,
                          CorrectionTiming::withinDeadline,
                          Recorded);

    EXPECT_EQ(tournament.teamEvent->rounds.size(), 2);
    EXPECT_EQ(tournament.rounds.size(), 2);
    EXPECT_EQ(tournament.teamEvent->rounds[1].matches[0], teamMatch(1, 3, GameResult::draw));
    EXPECT_EQ(tournament.rounds[1].games[0], makeGame(1, 1, 5, GameResult::draw));
    // Colours alternate within the match, so on board 2 the away player 6 has White against player
    // 2.
    EXPECT_EQ(tournament.rounds[1].games[1], makeGame(2, 6, 2, GameResult::draw)) << "home has Black on board 2";
    EXPECT_EQ(correctionBoardKey(tournament.resultCorrections[0]), 1);
    EXPECT_EQ(tournament.resultCorrections[0].effectiveFromRound, 3);
    EXPECT_NO_THROW(validateTournament(tournament));
}

// The three rows share one sentence: a corrected match must keep its opponent and bye type, and in
// an earlier round each board needs a final result.
TEST(TeamResultCorrection, keepsThePairedTeamsAndEveryBoardDecided)
{
    const struct
    {
        const char* name;
        std::function<Json(const Json&)> after;
    } cases[] = {
        {"other opponent",
         [](const Json& m) {
             Json c = withBoardResults(m, "draw");
             c["away"] = 4;
             return c;
         }},
        {"bye type added",
         [](const Json& m) {
             Json c = withBoardResults(m, "draw");
             c["byeType"] = "U";
             return c;
         }},
        {"undecided board in an earlier round",
         [](const Json& m) {
             // Round 2 counts as an earlier round because the round 3 draft still follows it.
             return withBoardResults(m, "pending");
         }},
    };
    // The case type has no name, so the loop variable has to be auto.
    for (const auto& c : cases) {
        Tournament tournament = teamWithDraft();
        const Json before = publishedGameJson(tournament, 2, 1);
        try {
            applyResultCorrection(tournament,
                                  2,
                                  before,
                                  c.after(before),
                                  QStringLiteral("r"),
                                  QStringLiteral("a"),
                                  Reported,
                                  CorrectionTiming::withinDeadline,
                                  Recorded);
            ADD_FAILURE() << c.name;
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Keep the paired teams and enter every board result.")) << c.name;
        }
    }
}

// Reads home team 3, which is the second match of round 1, so the key is the team number and not
// the position. The overlay shows the correction, while the stored match and the draft stay as
// they were.
TEST(TeamResultCorrection, ratingOnlyCorrectionIsTheOverlaidMatch)
{
    Tournament tournament = teamWithDraft();
    const Json before = publishedGameJson(tournament, 1, 3);
    const Json after = withBoardResults(before, "white");
    applyResultCorrection(tournament,
                          1,
                          before,
                          after,
                          QStringLiteral("r"),
                          QStringLiteral("a"),
                          Reported,
                          CorrectionTiming::ratingOnly,
                          Recorded);
    EXPECT_EQ(publishedGameJson(tournament, 1, 3), after);
    EXPECT_EQ(publishedGameJson(tournament, 1, 3, false), before);
    EXPECT_EQ(tournament.teamEvent->rounds.size(), 3);
    EXPECT_NO_THROW(validateTournament(tournament));
}

// Applies a valid correction, then alters the recorded entry. The last row fails in the team rules
// while the correction is being replayed, so its sentence comes from there.
TEST(TeamCorrectionHistory, refusesChangedPairingsAndReplaysEachCorrection)
{
    struct Case
    {
        const char* name;
        std::function<void(ResultCorrection&)> fault;
        const char* message;
    };
    const Case cases[] = {
        {"away team changed",
         [](ResultCorrection& c) { c.after["away"] = 4; },
         "A correction cannot change paired teams."},
        {"before names another match",
         [](ResultCorrection& c) {
             // Before and after agree with each other here, but the round pairs team 1 with team
             // 3, so the entry describes a match that was not played.
             c.before["away"] = 4;
             c.after["away"] = 4;
         },
         "A correction cannot change paired teams."},
        {"rating-only with an undecided board",
         [](ResultCorrection& c) {
             c.timing = CorrectionTiming::ratingOnly;
             c.after["boards"][0]["result"] = "pending";
         },
         "A correction cannot change paired teams."},
        {"corrected match breaks the colour sequence",
         [](ResultCorrection& c) { c.after["boards"][0]["homeWhite"] = false; },
         "Board colours disagree with the declared sequence."},
    };
    for (const Case& c : cases) {
        Tournament tournament = teamWithDraft();
        const Json before = publishedGameJson(tournament, 2, 1);
        applyResultCorrection(tournament,
                              2,
                              before,
                              withBoardResults(before, "draw"),
                              QStringLiteral("r"),
                              QStringLiteral("a"),
                              Reported,
                              CorrectionTiming::withinDeadline,
                              Recorded);
        c.fault(tournament.resultCorrections[0]);
        try {
            validateResultCorrectionHistory(tournament);
            ADD_FAILURE() << c.name;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.name;
        }
    }
}

// The stored document has no corrections, but the updated one has one, so the guard replays it and
// compares the team rounds.
TEST(TeamCorrectionGuard, comparesTheReplayedTeamRounds)
{
    const Tournament stored = teamWithDraft();
    Tournament updated = stored.deepCopy();
    const Json before = publishedGameJson(updated, 1, 1);
    applyResultCorrection(updated,
                          1,
                          before,
                          withBoardResults(before, "draw"),
                          QStringLiteral("r"),
                          QStringLiteral("a"),
                          Reported,
                          CorrectionTiming::beforeNextRoundEnd,
                          Recorded);
    EXPECT_NO_THROW(guardResultCorrectionChanges(stored, updated));

    // Alters the draft of round 3, which is still there because beforeNextRoundEnd discards
    // nothing. Rebuilding the player rounds keeps both forms in agreement, leaving a difference
    // that the correction does not explain.
    updated.teamEvent->rounds[2].matches[0].boards[0].rated = false;
    rebuildIndividualRounds(updated);
    try {
        guardResultCorrectionChanges(stored, updated);
        FAIL();
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Save result corrections separately from other round changes."));
    }
}

// Changes either the team event or the derived rounds without rebuilding, so validation has to
// notice that they disagree or that a rule is broken.
TEST(TeamTournamentValidation, storedRoundsMustBeTheDerivedOnes)
{
    struct Case
    {
        const char* name;
        std::function<void(Tournament&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"as derived", [](Tournament&) {}, "valid"},
        {"manual round",
         [](Tournament& t) { t.rounds[1].manual = true; },
         "Team matches and the derived player rounds disagree."},
        {"rated flag",
         [](Tournament& t) { t.rounds[0].games[0].rated = false; },
         "Team matches and the derived player rounds disagree."},
        {"individual point assignment",
         [](Tournament& t) {
             // Only the points are set. The adjustment is refused with the sentence on individual
             // point assignments.
             PointAdjustment adjustment;
             adjustment.points = 1;
             t.pointAdjustments.append(adjustment);
         },
         "Individual point assignments need one-decimal points from -9.9 to 99.9, valid rounds and unique "
         "registered players."},
        {"team rules run first", [](Tournament& t) { t.teamEvent->boardCount = 3; }, "Invalid board colour sequence."},
    };
    for (const Case& c : cases) {
        Tournament tournament = teamWithDraft();
        c.change(tournament);
        // Starts as "valid" so that a row expected to pass and a row expected to fail go through
        // the same comparison.
        QString message = QStringLiteral("valid");
        try {
            validateTournament(tournament);
        } catch (const FormatError& error) {
            message = error.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
    }
}
