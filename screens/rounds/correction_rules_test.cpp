/*
 * Checks the correction rules against small tournaments of four players, along with the result
 * labels that the history and the picker show. Most checks compare whole texts, so a change of
 * wording in the rules has to be made here too. withRounds builds the starting tournaments; tests
 * that need a finished one set the flag on their own copy. The case tables name each row through
 * SCOPED_TRACE, so a failure inside a loop tells which row it came from.
 */
#include "screens/rounds/correction_rules.h"

#include "core/result_corrections.h"
#include "pairing/testing/small_tournaments.h"
#include "screens/rounds/result_labels.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

using core::CorrectionTiming;
using core::GameResult;
using pairing::testing::addRound;
using pairing::testing::game;
using pairing::testing::tournamentOf;

// Adds the given number of rounds, each with the same two games: 1 beats 2 with White, 3 draws
// with 4. Only the last round can be left unpublished: with rounds = 3 and lastPublished = false,
// rounds 1 and 2 are added as published and round 3 as a draft.
core::Tournament withRounds(int rounds, const QString& system = QStringLiteral("dutch"), bool lastPublished = true)
{
    core::Tournament t = tournamentOf(4, system);
    t.plannedRounds = 5;
    for (int r = 1; r <= rounds; ++r) {
        addRound(t, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)}, r < rounds || lastPublished);
    }
    return t;
}

TEST(CorrectionRulesTest, theTimingQuestionIsAskedForEarlierSwissRoundsAndFinishedTournaments)
{
    // Round 3 of 5 is an earlier round, so all three answers appear and their titles name round 4,
    // the one after it.
    const core::Tournament swiss = withRounds(5);
    const QList<TimingOption> options = correctionTimingOptions(swiss, 3);
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0].title, QStringLiteral("Before round 4 was paired"));
    EXPECT_EQ(options[0].explanation, QStringLiteral("Within the announced correction deadline."));
    EXPECT_EQ(options[1].title, QStringLiteral("Before round 4 ended"));
    EXPECT_EQ(options[1].explanation, QStringLiteral("That round had already been paired."));
    EXPECT_EQ(options[2].title, QStringLiteral("After round 4 ended"));
    EXPECT_EQ(options[2].explanation, QStringLiteral("Correct the rating report only."));

    // A copy, because the table below needs the unfinished tournament as well as the finished one.
    core::Tournament finished = swiss;
    finished.finished = true;
    const QList<TimingOption> last = correctionTimingOptions(finished, 5);
    // ASSERT rather than EXPECT: it ends the test on a wrong size, so the indexing below does not
    // read past the end of the list.
    ASSERT_EQ(last.size(), 2);
    EXPECT_EQ(last[0].title, QStringLiteral("Within the announced deadline"));
    EXPECT_EQ(last[0].explanation, QStringLiteral("Or before results were published."));
    EXPECT_EQ(last[1].timing, CorrectionTiming::ratingOnly);
    EXPECT_EQ(last[1].title, QStringLiteral("After the correction deadline"));

    struct Case
    {
        const char* name;
        core::Tournament tournament;
        qint64 round;
        bool ratingOnlyRecorded;
        bool shown;
    };
    // The first row is the plain case where the question is asked. The rating-only and round-robin
    // rows keep its round 3 and change one condition each, and either change alone is enough to
    // suppress the question. The two rows for round 5 differ only in the finished flag, which
    // decides for the last round.
    const Case cases[] = {
        {"earlier Swiss round", swiss, 3, false, true},
        {"last round, unfinished", swiss, 5, false, false},
        {"last round, finished", finished, 5, false, true},
        {"rating-only recorded", swiss, 3, true, false},
        {"round robin", withRounds(5, QStringLiteral("roundRobin")), 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(correctionQuestionShown(c.tournament, c.round, c.ratingOnlyRecorded), c.shown);
    }
}

TEST(CorrectionRulesTest, impactTextsFollowTheFirstRuleThatApplies)
{
    const core::Tournament swiss = withRounds(5);
    // Rounds 1 and 2 are published and round 3 is a draft, so a correction of round 2 has a draft
    // after it that may have to go.
    core::Tournament draftAfter = withRounds(3, QStringLiteral("dutch"), false);
    core::Tournament finishedRobin = withRounds(5, QStringLiteral("roundRobin"));
    finishedRobin.finished = true;
    struct Case
    {
        const char* name;
        core::Tournament tournament;
        qint64 round;
        CorrectionTiming timing;
        QString text;
    };
    // The rows follow the order in which the function tests its rules. The two draft rows share
    // tournament and round and differ only in timing, which shows that the timing decides whether
    // the draft is removed; without removal the text falls through to the one for an earlier
    // round. The last two rows both correct round 5 and differ in the finished flag, the pairing
    // system playing no part in those texts.
    const Case cases[] = {
        {"rating only",
         swiss,
         3,
         CorrectionTiming::ratingOnly,
         QStringLiteral("Only the rating report will change after the tournament ends. Standings and pairings stay "
                        "unchanged.")},
        {"draft of the next round",
         draftAfter,
         2,
         CorrectionTiming::withinDeadline,
         QStringLiteral("Standings will update. The round 3 draft will be removed; create a new preview before "
                        "publishing.")},
        {"draft kept when the round had ended",
         draftAfter,
         2,
         CorrectionTiming::beforeNextRoundEnd,
         QStringLiteral("Standings will update. Existing pairings stay unchanged. The next new pairing will use the "
                        "corrected result.")},
        {"earlier round",
         swiss,
         3,
         CorrectionTiming::withinDeadline,
         QStringLiteral("Standings will update. Existing pairings stay unchanged. The next new pairing will use the "
                        "corrected result.")},
        {"current round",
         swiss,
         5,
         CorrectionTiming::withinDeadline,
         QStringLiteral("Standings will update. No existing pairings will change.")},
        {"finished round robin",
         finishedRobin,
         5,
         CorrectionTiming::withinDeadline,
         QStringLiteral("Final standings will update. Create new reports and update any shared results.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(correctionImpactText(c.tournament, c.round, c.timing), c.text);
    }
    // Both conditions are needed: the second line fails on the timing alone, and the third has the
    // right timing but a round robin.
    EXPECT_TRUE(deadlineConfirmationShown(swiss, CorrectionTiming::withinDeadline));
    EXPECT_FALSE(deadlineConfirmationShown(swiss, CorrectionTiming::beforeNextRoundEnd));
    EXPECT_FALSE(deadlineConfirmationShown(finishedRobin, CorrectionTiming::withinDeadline));
}

TEST(CorrectionRulesTest, clearingAndSavingAreOfferedOnlyWhenTheCorrectionCanStand)
{
    const core::Tournament swiss = withRounds(5);
    // The accepted call comes first, and each rejected one changes a single input: an earlier
    // round, a team board, a recorded rating-only correction, and then the finished flag. A
    // failure therefore points to one condition.
    EXPECT_TRUE(clearResultOffered(swiss, 5, false, false));
    EXPECT_FALSE(clearResultOffered(swiss, 4, false, false));
    EXPECT_FALSE(clearResultOffered(swiss, 5, true, false));
    EXPECT_FALSE(clearResultOffered(swiss, 5, false, true));
    core::Tournament finished = swiss;
    finished.finished = true;
    EXPECT_FALSE(clearResultOffered(finished, 5, false, false));

    // The actual moment does not matter, since the rule only asks whether a time is present.
    const QDateTime now = QDateTime::currentDateTime();
    const auto timing = std::optional(CorrectionTiming::withinDeadline);
    const QString reason = QStringLiteral("Recording error");
    // Built the same way: one call that passes, then one line for each condition broken on its
    // own. The reason made of two spaces covers the trimming, which a plain check for an empty
    // string would miss.
    EXPECT_TRUE(correctionSaveEnabled(false, GameResult::white, GameResult::draw, timing, reason, now));
    EXPECT_FALSE(correctionSaveEnabled(true, GameResult::white, GameResult::draw, timing, reason, now));
    EXPECT_FALSE(correctionSaveEnabled(false, GameResult::white, GameResult::white, timing, reason, now));
    EXPECT_FALSE(correctionSaveEnabled(false, GameResult::white, GameResult::draw, std::nullopt, reason, now));
    EXPECT_FALSE(correctionSaveEnabled(false, GameResult::white, GameResult::draw, timing, QStringLiteral("  "), now));
    EXPECT_FALSE(correctionSaveEnabled(false, GameResult::white, GameResult::draw, timing, reason, std::nullopt));
    EXPECT_EQ(reportedBlockTitle(true), QString::fromUtf16(u"Reported now · Change time"));
    EXPECT_EQ(reportedBlockTitle(false), QString::fromUtf16(u"Reported earlier · Change time"));
}

TEST(CorrectionRulesTest, theHistoryListsWhoCorrectedWhatWhenAndWhy)
{
    core::Tournament t = withRounds(3);
    // The two times differ by five minutes on purpose: the expected subtitles use 10:05, so
    // showing the reported time in place of the recorded one would fail.
    const auto reported = core::UtcTime::parse(QStringLiteral("2026-02-03T10:00:00.000Z")).value();
    const auto recorded = core::UtcTime::parse(QStringLiteral("2026-02-03T10:05:00.000Z")).value();
    // The game starts as a White win from withRounds, and this first correction makes it a draw.
    // The "before" side is read from the tournament rather than written out by hand.
    core::applyResultCorrection(t,
                                1,
                                core::publishedGameJson(t, 1, 1),
                                game(1, 1, 2, GameResult::draw).toJson(),
                                QStringLiteral("Wrong sheet"),
                                QStringLiteral("arbiter@example.org"),
                                reported,
                                CorrectionTiming::withinDeadline,
                                recorded);
    // Reading the published game again matters here: after the first correction it is a draw, so
    // the second entry has to begin with ½–½ and not with the original 1–0.
    core::applyResultCorrection(t,
                                1,
                                core::publishedGameJson(t, 1, 1),
                                game(1, 1, 2, GameResult::black).toJson(),
                                QStringLiteral("Late appeal"),
                                QStringLiteral("Local organizer"),
                                reported,
                                CorrectionTiming::ratingOnly,
                                recorded);
    // The expected time is converted to the local zone of the machine running the test, as the
    // code does, so the test passes in any time zone.
    const QString local = QDateTime::fromString(QStringLiteral("2026-02-03T10:05:00Z"), Qt::ISODate)
                              .toLocalTime()
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QList<CorrectionHistoryEntry> entries = correctionHistoryEntries(t, 1, 1);
    ASSERT_EQ(entries.size(), 2);
    // Entries come in the order in which the corrections were applied, the oldest first.
    EXPECT_EQ(entries[0].title, QString::fromUtf16(u"1–0 → ½–½"));
    EXPECT_EQ(entries[0].subtitle, QStringLiteral("Wrong sheet\narbiter@example.org · ") + local);
    EXPECT_EQ(entries[1].title, QString::fromUtf16(u"½–½ → 0–1"));
    // Only the rating-only correction gets a third line; the first entry above ends with the time.
    EXPECT_EQ(entries[1].subtitle,
              QStringLiteral("Late appeal\nLocal organizer · ") + local + QStringLiteral("\nRating report only"));
    // Board 2 of the same round and board 1 of another round each match only half of the filter,
    // so neither may return anything.
    EXPECT_TRUE(correctionHistoryEntries(t, 1, 2).isEmpty());
    EXPECT_TRUE(correctionHistoryEntries(t, 2, 1).isEmpty());
}

TEST(CorrectionRulesTest, snapshotLabelsOfGamesAndTeamMatches)
{
    // The labels are made from the JSON form of a game or match, the same form that
    // applyResultCorrection is given above.
    EXPECT_EQ(resultSnapshotLabel(game(3, 1, 2, GameResult::whiteForfeit).toJson()), QString::fromUtf16(u"+–−"));
    // The boards have no results of their own; the match is forfeited as a whole, and the label
    // says so instead of listing the boards.
    core::TeamMatch forfeit(
        1, 2, {core::MatchBoard(1, 11, 21), core::MatchBoard(2, 12, 22)}, std::nullopt, QStringLiteral("home"));
    EXPECT_EQ(resultSnapshotLabel(forfeit.toJson()), QStringLiteral("home team forfeit"));
    // Without a match forfeit each board is listed with its number, and the boards are joined by a
    // middle dot.
    core::TeamMatch played(
        1, 2, {core::MatchBoard(1, 11, 21, GameResult::white), core::MatchBoard(2, 12, 22, GameResult::draw)});
    EXPECT_EQ(resultSnapshotLabel(played.toJson()), QString::fromUtf16(u"1: 1–0 · 2: ½–½"));
}

TEST(CorrectionRulesTest, fixedLabelsAndThePickersChoices)
{
    // A pending game is shown as a dash, while the picker's entry for the same value reads
    // "Clear", as checked at the end of this test.
    EXPECT_EQ(shortResultLabel(GameResult::pending), QString::fromUtf16(u"–"));
    EXPECT_EQ(shortResultLabel(GameResult::blackForfeit), QString::fromUtf16(u"−–+"));
    EXPECT_EQ(shortResultLabel(GameResult::fullBye), QStringLiteral("1 requested bye"));
    EXPECT_EQ(shortResultLabel(GameResult::halfBye), QString::fromUtf16(u"½ bye"));
    EXPECT_EQ(resultDescription(GameResult::doubleForfeit),
              QString::fromUtf16(u"Double forfeit · neither player played"));

    const QList<ResultChoice>& choices = resultPickerChoices();
    // Stops the test on a wrong size, because the loop and the checks after it index up to 9.
    ASSERT_EQ(choices.size(), 10);
    // The order is part of what is tested: it is the order of the picker's choices, so moving one
    // there means moving it here.
    const GameResult order[] = {GameResult::white,
                                GameResult::draw,
                                GameResult::black,
                                GameResult::whiteForfeit,
                                GameResult::blackForfeit,
                                GameResult::doubleForfeit,
                                GameResult::whiteHalf,
                                GameResult::blackHalf,
                                GameResult::doubleLoss,
                                GameResult::pending};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(choices[i].result, order[i]);
    }
    // Index 9 is the pending result and index 3 the White forfeit win, as the loop above has just
    // established.
    EXPECT_EQ(choices[9].label, QStringLiteral("Clear"));
    EXPECT_EQ(choices[9].tooltip, QStringLiteral("Remove the result"));
    EXPECT_EQ(choices[3].tooltip, QString::fromUtf16(u"White wins by forfeit · Black did not play"));
}

} // namespace
} // namespace bv::screens
