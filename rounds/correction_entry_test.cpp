/*
 * Checks the correction of a published result from the dialog's input down to the stored
 * tournament. The plain tests call the text, timing and input-state code directly, with no
 * controller. The fixture tests store a tournament with two published rounds, queue corrections
 * through recordResultCorrection and compare the outcome, "<ok>" or the refusal's sentence, with
 * what was saved. A test that writes to the store itself has to load again before it takes a new
 * screen copy from the controller's list.
 */
#include "rounds/correction_entry.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "core/utc_time.h"
#include "pairing/testing/pairing_fixture.h"
#include "store/account_session.h"
#include "store/workspace_controller.h"

#include <gtest/gtest.h>

namespace bv::rounds {

namespace testing = pairing::testing;

namespace {

using core::CorrectionTiming;
using core::GameResult;
using core::Tournament;
using store::testing::outcome;
using testing::addRound;
using testing::game;
using testing::tournamentOf;

TEST(CorrectionEntryTest, theReportedTimeIsAValidLocalDateAndTime)
{
    // Blanks around the text are accepted, but a second blank inside it, a one-digit minute or
    // added seconds are not. Rolled over, 2026-02-30 would be 2 March and 24:00 would be midnight
    // of the next day; both must give none instead of a time nobody typed.
    const QList<std::pair<QString, bool>> texts = {
        {QStringLiteral("2026-11-12 18:05"), true},
        {QStringLiteral("2026-11-12T18:05"), true},
        {QStringLiteral("  2026-11-12 18:05 "), true},
        {QStringLiteral("2026-11-12 18:5"), false},
        {QStringLiteral("2026-02-30 10:00"), false},
        {QStringLiteral("2026-11-12 24:00"), false},
        {QStringLiteral("2026-11-12 18:05:00"), false},
        {QStringLiteral("2026-11-12  18:05"), false},
        {QStringLiteral(""), false},
    };
    for (const auto& [text, valid] : texts) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<QDateTime> parsed = parseReportedDateTime(text);
        // Stops the test on a mismatch, because the valid rows dereference the parsed value next.
        ASSERT_EQ(parsed.has_value(), valid);
        if (valid) {
            // The three valid rows spell the same minute, so one expected value serves them; a
            // valid row with another time would need its own.
            EXPECT_EQ(*parsed, QDateTime(QDate(2026, 11, 12), QTime(18, 5)));
            // QDateTime equality compares moments, so the local time specification needs its own
            // check.
            EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime);
        }
    }
}

TEST(CorrectionEntryTest, theFieldStartsAtTheCurrentMinute)
{
    // Seconds are cut off, not rounded: 09:04:59.999 stays 09:04. Month, day and hour are padded
    // with a zero, as the parser expects two digits.
    EXPECT_EQ(defaultReportedText(QDateTime(QDate(2026, 3, 7), QTime(9, 4, 59, 999))),
              QStringLiteral("2026-03-07 09:04"));
    // The starting text must be readable by the parser, or the dialog would open with its field
    // marked invalid.
    EXPECT_TRUE(parseReportedDateTime(defaultReportedText()).has_value());
}

TEST(CorrectionEntryTest, theTimingStartsWhereTheRulesLeaveNoChoice)
{
    Tournament swiss = tournamentOf(4);
    addRound(swiss, {game(1, 1, 3, GameResult::white), game(2, 4, 2, GameResult::draw)});
    addRound(swiss, {game(1, 2, 1, GameResult::white), game(2, 3, 4, GameResult::draw)});
    Tournament finished = swiss;
    finished.plannedRounds = 2;
    finished.finished = true;
    Tournament roundRobin = swiss;
    roundRobin.system = QStringLiteral("roundRobin");

    // The rating-only mode goes before the other rules: the same tournament and round without it
    // give withinDeadline below.
    EXPECT_EQ(defaultCorrectionTiming(swiss, 2, true), CorrectionTiming::ratingOnly);
    // Round 1 is not the last round, so this answer comes from the round-robin system; the Swiss
    // tournament gives none for the same round.
    EXPECT_EQ(defaultCorrectionTiming(roundRobin, 1, false), CorrectionTiming::withinDeadline);
    EXPECT_EQ(defaultCorrectionTiming(swiss, 2, false), CorrectionTiming::withinDeadline);
    EXPECT_EQ(defaultCorrectionTiming(swiss, 1, false), std::nullopt);
    // Round 2 is the last round here too, but a finished tournament leaves the choice to the
    // organizer.
    EXPECT_EQ(defaultCorrectionTiming(finished, 2, false), std::nullopt);
}

TEST(CorrectionEntryTest, everyChangeSendsTheWholeReportToTheOwner)
{
    QList<CorrectionReport> reports;
    CorrectionReportInput input(QStringLiteral("2026-11-12 18:05"),
                                CorrectionTiming::withinDeadline,
                                [&](const CorrectionReport& r) { reports.append(r); });
    // Constructing the input sends nothing. This call gives the first report and the four setter
    // calls below give one each, which makes the five counted at the end.
    input.submit();
    EXPECT_TRUE(input.isReportedNow());
    input.setReason(QStringLiteral("Scoresheet signed 0-1"));
    // A text that cannot be read is still kept and reported, with no reported time, so the owner
    // learns that its last valid time no longer holds.
    input.setReportedText(QStringLiteral("2026-11-12 24:00"));
    EXPECT_FALSE(input.isReportedTextValid());
    input.setReportedText(QStringLiteral("2026-11-12 17:30"));
    EXPECT_FALSE(input.isReportedNow());
    input.setTiming(std::nullopt);

    ASSERT_EQ(reports.size(), 5);
    EXPECT_EQ(reports[0].reason, QStringLiteral("Recording error"));
    EXPECT_EQ(reports[0].reportedAt, QDateTime(QDate(2026, 11, 12), QTime(18, 5)));
    EXPECT_EQ(reports[1].reason, QStringLiteral("Scoresheet signed 0-1"));
    EXPECT_EQ(reports[2].reportedAt, std::nullopt);
    EXPECT_EQ(reports[3].reportedAt, QDateTime(QDate(2026, 11, 12), QTime(17, 30)));
    // Each report carries the fields that did not change as well: the timing is still the one
    // given to the constructor.
    EXPECT_EQ(reports[3].timing, CorrectionTiming::withinDeadline);
    EXPECT_EQ(reports[4].timing, std::nullopt);
}

// Stores four players with two published rounds and selects that tournament. Board 1 is a white
// win in both rounds, so a correction to black or draw is a real change.
class RecordCorrectionTest : public testing::PairingFixture
{
protected:
    void SetUp() override
    {
        m_tournament = tournamentOf(4);
        addRound(m_tournament, {game(1, 1, 3, GameResult::white), game(2, 4, 2, GameResult::draw)});
        addRound(m_tournament, {game(1, 2, 1, GameResult::white), game(2, 3, 4, GameResult::draw)});
        storeAndSelect(m_tournament);
    }
    const Tournament& listed() const { return *m_controller->listedTournament(m_tournament.id); }
    QFuture<void> correct(const Tournament& screen, qint64 round, GameResult result, CorrectionTiming timing)
    {
        // Round numbers start at 1 and list positions at 0, so the round must exist in the screen
        // copy. The two JSON values differ in "result" alone.
        const core::Json before = screen.rounds[round - 1].games[0].toJson();
        core::Json after = before;
        after["result"] = core::toStdString(core::gameResultName(result));
        return recordResultCorrection(controller(),
                                      screen,
                                      before,
                                      QStringLiteral("Wrong score entered"),
                                      after,
                                      QDateTime::currentDateTime().addSecs(-600),
                                      round,
                                      timing);
    }

    Tournament m_tournament = tournamentOf(4);
};

TEST_F(RecordCorrectionTest, aSignedOutOrganizersCorrectionIsRecordedAsTheLocalOrganizer)
{
    // A user name left behind by an earlier session does not sign the correction.
    controller().session().setUserName(QStringLiteral("former@example.org"));
    // Round 2 is already published when round 1 is corrected, hence the timing beforeNextRoundEnd.
    ASSERT_EQ(outcome(correct(listed(), 1, GameResult::black, CorrectionTiming::beforeNextRoundEnd)),
              QStringLiteral("<ok>"));
    const Tournament saved = *stored(m_tournament.id);
    ASSERT_EQ(saved.resultCorrections.size(), 1);
    EXPECT_EQ(saved.resultCorrections[0].actor, QStringLiteral("Local organizer"));
    EXPECT_EQ(saved.rounds[0].games[0].result, GameResult::black);
    EXPECT_EQ(text(lastEntry(saved), "action"), QStringLiteral("Corrected result"));
}

TEST_F(RecordCorrectionTest, aCorrectionInTimeDiscardsTheDraftPairedFromTheWrongResult)
{
    Tournament t = listed();
    // The draft becomes round 3, paired while board 1 of round 2 still counted as a white win.
    addRound(t, {game(1, 1, 4, GameResult::pending), game(2, 2, 3, GameResult::pending)}, false);
    store(t);
    load();
    ASSERT_EQ(outcome(correct(listed(), 2, GameResult::draw, CorrectionTiming::withinDeadline)),
              QStringLiteral("<ok>"));
    const Tournament saved = *stored(m_tournament.id);
    EXPECT_EQ(saved.rounds.size(), 2);
    EXPECT_EQ(saved.rounds[1].games[0].result, GameResult::draw);
    // The discard is the last entry but one, so it is logged before the final entry of the same
    // edit.
    EXPECT_EQ(text(saved.audit.at(saved.audit.size() - 2), "action"),
              QStringLiteral("Discarded outdated pairing draft"));
}

TEST_F(RecordCorrectionTest, aStaleScreenOrAConflictIsRefusedWithItsSentence)
{
    // A copy, so that it keeps the state from before the first correction.
    const Tournament screen = listed();
    ASSERT_EQ(outcome(correct(screen, 1, GameResult::black, CorrectionTiming::beforeNextRoundEnd)),
              QStringLiteral("<ok>"));
    // Round 2 itself has not changed, but the whole tournament is compared, so the correction of
    // round 1 makes this screen stale.
    EXPECT_EQ(outcome(correct(screen, 2, GameResult::black, CorrectionTiming::withinDeadline)),
              QStringLiteral("The tournament changed. Reopen the result and review the correction."));
    EXPECT_EQ(stored(m_tournament.id)->resultCorrections.size(), 1);

    addConflict(m_tournament.id);
    load();
    // The screen copy is fresh here, so the conflict alone causes the refusal.
    EXPECT_EQ(outcome(correct(listed(), 2, GameResult::black, CorrectionTiming::withinDeadline)),
              QStringLiteral("Resolve the synchronization conflict before editing results."));
    // The checks of the correction itself pass through with their own sentence.
    m_db->transaction(
        [&](store::Transaction& t) { t.remove(store::stores::Conflicts, store::RecordKey(m_tournament.id)); });
    load();
    // Board 1 of round 1 has been black since the first correction in this test, so black again
    // corrects nothing.
    EXPECT_EQ(outcome(correct(listed(), 1, GameResult::black, CorrectionTiming::beforeNextRoundEnd)),
              QStringLiteral("Choose a different result."));
}

} // namespace
} // namespace bv::rounds
