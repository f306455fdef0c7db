/*
 * Checks the shared report texts by exact comparison: numbers and printed-at lines from literal
 * values, file names from small tournaments that named() builds. The file name cases go from plain
 * progress suffixes through the cleaning of refused characters to the two length limits, in
 * characters and in bytes. No case touches the disk, since the functions return only strings.
 */
#include "reports/report_format.h"

#include "core/tournament.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace bv::reports {
namespace {

TEST(ReportFormat, numbersKeepTwoDecimalsAtMostWithoutTrailingZeros)
{
    // The case -0.001 covers the sign: it is first written as "-0.00", loses its decimals to
    // become "-0" and is then replaced by "0".
    const std::pair<double, const char*> cases[] = {
        {2.5, "2.5"},
        {3.0, "3"},
        {10.0, "10"},
        {0.0, "0"},
        {1.25, "1.25"},
        {-0.5, "-0.5"},
        {12.25, "12.25"},
        {100.0, "100"},
        {7.5, "7.5"},
        {-0.001, "0"},
        {1234.5, "1234.5"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(formatReportNumber(value), QString::fromLatin1(expected)) << value;
    }
}

TEST(ReportFormat, printedAtShowsTheOffsetOfTheTime)
{
    const auto at = [](int y, int mo, int d, int h, int mi, int offsetSeconds) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(offsetSeconds));
    };
    EXPECT_EQ(formatPrintedAt(at(2025, 3, 5, 14, 7, 3600)), QStringLiteral("Printed 05 Mar 2025, 14:07 UTC+01:00"));
    EXPECT_EQ(formatPrintedAt(at(2024, 11, 30, 9, 30, -5 * 3600)),
              QStringLiteral("Printed 30 Nov 2024, 09:30 UTC-05:00"));
    EXPECT_EQ(formatPrintedAt(at(2026, 1, 1, 0, 0, 0)), QStringLiteral("Printed 01 Jan 2026, 00:00 UTC"));
    EXPECT_EQ(formatPrintedAt(at(2026, 12, 9, 23, 59, 5 * 3600 + 1800)),
              QStringLiteral("Printed 09 Dec 2026, 23:59 UTC+05:30"));
}

// Rounds are numbered from 1 and have no games; lastPublished set to false makes only the last one
// a draft, and without rounds it has no effect.
core::Tournament named(const QString& name, int rounds = 0, bool lastPublished = true)
{
    core::Tournament t(name);
    for (int n = 1; n <= rounds; ++n) {
        core::Round round;
        round.number = n;
        round.published = n < rounds || lastPublished;
        t.rounds.append(round);
    }
    return t;
}

TEST(ReportFormat, fileNamesAreSafeShortAndTellHowFarTheTournamentIs)
{
    EXPECT_EQ(standingsFileName(named(QStringLiteral("Spring Open"), 5)),
              QStringLiteral("Spring Open-standings-round-5.pdf"));
    EXPECT_EQ(crossTableFileName(named(QStringLiteral("..."))), QStringLiteral("Brevanto-cross-table.pdf"));
    core::Tournament cup = named(QStringLiteral("Club Cup"), 3, false);
    // The unpublished round 3 still counts as progress; once the tournament is finished, "-final"
    // takes the place of the round number.
    EXPECT_EQ(standingsFileName(cup), QStringLiteral("Club Cup-standings-round-3.pdf"));
    cup.finished = true;
    EXPECT_EQ(standingsFileName(cup), QStringLiteral("Club Cup-standings-final.pdf"));
    EXPECT_EQ(crossTableFileName(cup), QStringLiteral("Club Cup-cross-table-final.pdf"));

    const core::Tournament draft = named(QStringLiteral("Open"), 2, false);
    EXPECT_EQ(pairingsFileName(draft, draft.rounds[1]), QStringLiteral("Open-pairings-round-2-draft.pdf"));
    EXPECT_EQ(pairingsFileName(draft, draft.rounds[0]), QStringLiteral("Open-pairings-round-1.pdf"));

    EXPECT_EQ(sanitizeReportFileName(named(QStringLiteral("Open 2025/26:  Final\t\"A\"")), QStringLiteral("x")),
              QStringLiteral("Open 2025 26 Final A-x.pdf"));
    EXPECT_EQ(sanitizeReportFileName(named(QStringLiteral("...Dots...")), QStringLiteral("x")),
              QStringLiteral("Dots-x.pdf"));
    // The outer stops go first and the bared blanks after them, once each, so the stops behind the
    // blanks stay.
    EXPECT_EQ(sanitizeReportFileName(named(QStringLiteral(". .Dots. .")), QStringLiteral("x")),
              QStringLiteral(".Dots.-x.pdf"));
    const QString hundred = QString(100, QLatin1Char('a'));
    EXPECT_EQ(sanitizeReportFileName(named(hundred), QStringLiteral("standings")),
              QString(80, QLatin1Char('a')) + QStringLiteral("-standings.pdf"));
    // Counted in characters, and in bytes so that Linux can create the file (80 four-byte letters
    // would take 320): letters outside the basic plane are not split.
    const QString wide = QString::fromUtf8("\xF0\x9F\x8F\x86").repeated(90);
    // Ninety letters are first cut to 80, then to 60: 60 times 4 bytes plus 6 for "-x.pdf" make
    // 246.
    EXPECT_EQ(sanitizeReportFileName(named(wide), QStringLiteral("x")),
              QString::fromUtf8("\xF0\x9F\x8F\x86").repeated(60) + QStringLiteral("-x.pdf"));
    const QString cjk = QString(160, QChar(0x68EE));
    // With three bytes a letter and an ending of 23, 75 letters come to 248 bytes; the 80 of the
    // first cut would take 263.
    EXPECT_EQ(standingsFileName(named(cjk, 12)), QString(75, QChar(0x68EE)) + QStringLiteral("-standings-round-12.pdf"));

    // A group of an event shows its own name after the tournament's in the display name, and the
    // middle dot between them survives the cleaning.
    core::Tournament group = named(QStringLiteral("Spring Open"));
    group.eventId = QStringLiteral("5b7c1c1e-0000-4000-8000-000000000001");
    group.groupName = QStringLiteral("B");
    EXPECT_EQ(standingsFileName(group), QString::fromUtf8("Spring Open · B-standings.pdf"));
}

} // namespace
} // namespace bv::reports
