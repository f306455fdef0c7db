/*
 * Checks the cross-table export on the spring open fixture, first as one whole expected text and
 * then by single properties: rating tie-breaks, names that look like formulas, and the proposed
 * file name. Each test takes a tournament from testing::springOpen() and, where needed, changes it
 * by index, players[2] being pairing number 3. The expected rows therefore depend on that
 * fixture's names, ratings and results.
 */
#include "files/cross_table_csv.h"

#include "core/rules_test_fixtures.h"
#include "core/tournament.h"
#include "files/trf/trf_test_fixtures.h"

#include <gtest/gtest.h>

namespace bv::files {
namespace {

using core::GameResult;

// The spring open with a draft third round, a plain name and a name with double quotes.
core::Tournament springOpenWithDraft()
{
    core::Tournament t = testing::springOpen();
    t.players[2].name = QStringLiteral("Tóth Csilla");
    t.players[3].name = QStringLiteral("Nagy \"Dave\" Dávid");
    // The first number of a pairing has White: 5 against 1 prints as "1 W –" in player 5's row and
    // "5 B –" in player 1's. A pending game shows a bare dash as its result.
    t.rounds.append(core::testing::makeRound(3, {{5, 1, GameResult::pending}, {3, 4, GameResult::pending}}, false));
    return t;
}

TEST(CrossTableCsv, oneRowPerStandingWithRoundCellsAndTieBreaks)
{
    // Player 2 withdrew and is not paired in the draft round: an empty cell. The unrated player
    // keeps ARO from every row.
    const QStringList expected = {
        QStringLiteral("Rank,Player,FIDE ID,Rating,Points,Round 1,Round 2,Round 3,BH/C1,ARO,SB"),
        QStringLiteral(
            "1,\"Horváth, Eszter\",700005,1600,2.5,0 W 1 bye,2 B −–+,1 W –,1.5,Not applied: unrated participant,2.0"),
        QStringLiteral(
            "2,\"Kovács, Anna\",700001,2105,2.0,2 W 1–0,4 B 0–1,5 B –,0.5,Not applied: unrated participant,1.0"),
        QStringLiteral("3,Tóth Csilla,,0,1.0,4 W ½–½,0 W ½ bye,4 W –,0.5,Not applied: unrated participant,0.75"),
        QStringLiteral("4,\"Nagy \"\"Dave\"\" Dávid\",700004,1750,0.5,3 B ½–½,1 W 0–1,3 B –,2.0,Not applied: unrated "
                       "participant,0.5"),
        QStringLiteral("5,\"Szabó, Bence\",700002,1980,0.0,1 B 1–0,5 W −–+,,2.0,Not applied: unrated participant,0.0"),
    };
    // Comparing the whole text also covers the line ends: join puts CR LF between rows and none
    // after the last.
    EXPECT_EQ(buildCrossTableCsv(springOpenWithDraft()), expected.join(QStringLiteral("\r\n")));
}

TEST(CrossTableCsv, ratingTieBreaksApplyOnceEveryoneIsRated)
{
    core::Tournament t = testing::springOpen();
    // The only player with rating 0 in the table above, which was enough to make ARO "Not applied"
    // in every row.
    t.players[2].rating = 1500;
    const QStringList rows = buildCrossTableCsv(t).split(QStringLiteral("\r\n"));
    // The header and five players. A wrong count stops the test, since the loop would pass on
    // missing rows.
    ASSERT_EQ(rows.size(), 6);
    for (const QString& row : rows) {
        EXPECT_FALSE(row.contains(QStringLiteral("Not applied"))) << row.toStdString();
    }
}

TEST(CrossTableCsv, aNameThatASpreadsheetWouldRunIsWrittenAsText)
{
    const struct
    {
        QString name;
        // The field as it stands in the file. The apostrophe is added before the quoting, so it
        // ends up inside the quotes. A comma, a double quote or a carriage return brings quotes; a
        // tab does not.
        QString written;
    } cases[] = {
        {QStringLiteral("=HYPERLINK(\"http://evil.test\",\"Click\")"),
         QStringLiteral("\"'=HYPERLINK(\"\"http://evil.test\"\",\"\"Click\"\")\"")},
        {QStringLiteral("+1+cmd|' /C calc'!A0"), QStringLiteral("'+1+cmd|' /C calc'!A0")},
        {QStringLiteral("@SUM(A1:A9)"), QStringLiteral("'@SUM(A1:A9)")},
        {QStringLiteral("-2+3"), QStringLiteral("'-2+3")},
        {QStringLiteral("\t=1+1"), QStringLiteral("'\t=1+1")},
        {QStringLiteral("\r=1+1"), QStringLiteral("\"'\r=1+1\"")},
        {QStringLiteral(" =1+1"), QStringLiteral("' =1+1")},
        {QStringLiteral("Anna-Maria = Queen"), QStringLiteral("Anna-Maria = Queen")},
    };
    for (const auto& c : cases) {
        core::Tournament t = testing::springOpen();
        t.players[2].name = c.name;
        const QString csv = buildCrossTableCsv(t);
        // The commas on both sides pin the whole Player field, so the last case also fails on an
        // apostrophe it should not get.
        EXPECT_TRUE(csv.contains(QStringLiteral(",") + c.written + QStringLiteral(",")))
            << c.name.toStdString() << "\n"
            << csv.toStdString();
    }
}

TEST(CrossTableCsv, proposedFileName)
{
    EXPECT_EQ(proposedCrossTableFileName(testing::springOpen()), QStringLiteral("Spring Open-crosstable.csv"));
}

} // namespace
} // namespace bv::files
