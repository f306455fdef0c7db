/*
 * Pins down the wording and order of the issue sentences and the effect of rating-only corrections
 * on the report. The tests start from readyReport, a tournament that passes all checks, and spoil
 * it in a chosen way, so a result can be traced to that change. correctLate files a rating-only
 * correction for the tests that need one. The later tests also go through writeTrf, which shows
 * that the writer uses the corrected games and the same refusal when ratingReport is set.
 */
#include "files/trf/rating_report.h"

#include "core/errors.h"
#include "core/result_corrections.h"
#include "core/rules_test_fixtures.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_test_fixtures.h"
#include "files/trf/trf_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace bv::files {
namespace {

using core::GameResult;
using core::Tournament;

const core::UtcTime Reported = *core::UtcTime::parse(QStringLiteral("2025-04-08T18:00:00.000Z"));

// A finished three-round report with every piece of data FIDE asks for.
Tournament readyReport()
{
    Tournament t = testing::springOpen();
    t.players[2].fideId = QStringLiteral("700003");
    // One date for each of the three rounds, so removing a single date is enough to trip the date
    // check.
    t.roundDates = {QStringLiteral("2025-04-05"), QStringLiteral("2025-04-06"), QStringLiteral("2025-04-07")};
    t.rounds.append(core::testing::makeRound(
        3, {{1, 5, GameResult::draw}, {3, 2, GameResult::white}, {4, 0, GameResult::halfBye}}));
    t.players[3].byes = {};
    t.players[1].active = true;
    t.finished = true;
    return t;
}

// Files a correction that changes nothing but the result of one published game. Both states come
// from the same JSON, so the round and board must already be published.
void correctLate(Tournament& t, qint64 round, qint64 board, const char* result)
{
    const core::Json before = core::publishedGameJson(t, round, board);
    core::Json after = before;
    after["result"] = result;
    core::applyResultCorrection(t,
                                round,
                                before,
                                after,
                                QStringLiteral("Arbiter's report"),
                                QStringLiteral("arbiter@example.org"),
                                Reported,
                                core::CorrectionTiming::ratingOnly);
}

// A case gets a fresh report and compares the whole list, so an extra sentence or a different
// order fails as well as a missing one.
TEST(RatingReport, issuesAreListedInOrderOncePerCheck)
{
    EXPECT_TRUE(collectRatingReportIssues(readyReport()).isEmpty());
    const struct
    {
        const char* what;
        std::function<void(Tournament&)> change;
        QStringList issues;
    } cases[] = {
        {"blank city and a lower-case federation",
         [](Tournament& t) {
             // A space and a U+FEFF must both be trimmed away for the city to count as blank.
             t.city = QStringLiteral(" \uFEFF");
             t.federation = QStringLiteral("hun");
         },
         {"Enter the tournament city.", "Enter the tournament federation."}},
        {"impossible dates",
         [](Tournament& t) {
             // The start date has the right shape but names no real day, and the end date is
             // empty. The order check stays silent, because it needs two valid dates.
             t.startDate = QStringLiteral("2025-02-30");
             t.endDate = QString();
         },
         {"Enter a valid tournament start date.", "Enter a valid tournament end date."}},
        {"end before start",
         [](Tournament& t) { t.endDate = QStringLiteral("2025-04-04"); },
         {"The end date must not precede the start date."}},
        {"no chief arbiter", [](Tournament& t) { t.arbiter = QStringLiteral("  "); }, {"Enter the chief arbiter."}},
        {"a reported round without date",
         [](Tournament& t) {
             // Two dates for three rounds: the list is shorter than the rounds, which fails
             // without looking at the dates themselves.
             t.roundDates = {QStringLiteral("2025-04-05"), QStringLiteral("2025-04-06")};
         },
         {"Enter the date of every reported round."}},
        {"no encoded time control",
         [](Tournament& t) { t.timeControl = QStringLiteral("90 minutes"); },
         {"Enter an encoded time control for TRF26."}},
        {"two players without FIDE id",
         [](Tournament& t) {
             // Two missing IDs still give one sentence, since the check asks whether some player
             // lacks one.
             t.players[0].fideId.clear();
             t.players[1].fideId.clear();
         },
         {"Enter a FIDE ID for every player."}},
        {"an open result",
         [](Tournament& t) {
             t.finished = false;
             t.rounds[2].games[0].result = GameResult::pending;
         },
         {"Publish every reported round and resolve all results."}},
        {"an unpublished round",
         [](Tournament& t) {
             t.finished = false;
             t.rounds[2].published = false;
         },
         {"Publish every reported round and resolve all results."}},
        {"a late correction on an unfinished tournament",
         [](Tournament& t) {
             // The correction is filed while the tournament is still finished, and the flag is
             // cleared afterwards. The dropped date adds a second issue, which fixes the order:
             // dates come before late corrections.
             correctLate(t, 1, 1, "draw");
             t.finished = false;
             t.roundDates.removeLast();
         },
         {"Enter the date of every reported round.",
          "Finish the tournament before exporting late rating corrections."}},
    };
    for (const auto& c : cases) {
        Tournament t = readyReport();
        c.change(t);
        EXPECT_EQ(collectRatingReportIssues(t), c.issues) << c.what;
    }
}

TEST(RatingReport, dateChecksLookOnlyAtReportedRounds)
{
    Tournament t = readyReport();
    t.rounds.removeLast();
    t.finished = false;
    // Two rounds remain but three dates are given. Only the first two are examined, so the empty
    // third one, for a round not yet reported, raises no issue.
    t.roundDates = {QStringLiteral("2025-04-05"), QStringLiteral("2025-04-06"), QString()};
    EXPECT_TRUE(collectRatingReportIssues(t).isEmpty());
}

TEST(RatingReport, ratingOnlyCorrectionsReachTheCellsButNotThePointsOrRanks)
{
    Tournament t = readyReport();
    // Round 2, board 2: Black (player 1) won; for rating purposes White (player 4) won.
    correctLate(t, 2, 2, "white");
    const Tournament copy = ratingReportTournament(t);
    EXPECT_TRUE(copy.resultCorrections.isEmpty());
    EXPECT_EQ(copy.rounds[1].games[1].result, GameResult::white);
    // The source tournament keeps Black's win on the board; the rating result lives in its
    // correction history until the copy is made.
    EXPECT_EQ(t.rounds[1].games[1].result, GameResult::black);
    for (const core::Round& round : copy.rounds) {
        EXPECT_FALSE(round.correctionRevision.has_value());
    }

    TrfWriteOptions report;
    report.ratingReport = true;
    const QString text = writeTrf(t, report);
    const QString plain = writeTrf(t);
    // The prefix spans columns 1 to 8, code and right-aligned number, so "001    1" cannot match
    // player 10. Without a matching line the result is an empty string.
    const auto playerLine = [](const QString& trf, const char* prefix) {
        for (const QStringView line : splitTrfLines(trf)) {
            if (line.startsWith(QLatin1String(prefix))) {
                return line.toString();
            }
        }
        return QString();
    };
    const QString reported = playerLine(text, "001    1");
    const QString standing = playerLine(plain, "001    1");
    // The first round cell starts at column 92, so the 91 columns before it hold the data that
    // must not differ, points among them.
    EXPECT_EQ(reported.left(91), standing.left(91));
    // Round 2 starts at column 92 + 10 = 102. Player 1 had Black against player 4 and loses in the
    // rating report, while the plain file keeps the win.
    EXPECT_EQ(readTrfField(reported, 102, 10), QStringLiteral("0004 b 0"));
    EXPECT_EQ(readTrfField(standing, 102, 10), QStringLiteral("0004 b 1"));
    EXPECT_EQ(readTrfField(playerLine(text, "001    4"), 102, 10), QStringLiteral("0001 w 1"));
}

TEST(RatingReport, lateCorrectionsOnAnUnfinishedTournamentAreRefusedFirst)
{
    Tournament t = readyReport();
    correctLate(t, 1, 1, "draw");
    t.finished = false;
    // An empty city would be an issue too, yet the exception must name the late correction.
    t.city.clear();
    try {
        ratingReportTournament(t);
        // Reached only when nothing was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE();
    } catch (const core::FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Finish the tournament before exporting late rating corrections."));
    }
    TrfWriteOptions report;
    report.ratingReport = true;
    try {
        writeTrf(t, report);
        ADD_FAILURE();
    } catch (const core::FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Finish the tournament before exporting late rating corrections."));
    }
}

} // namespace
} // namespace bv::files
