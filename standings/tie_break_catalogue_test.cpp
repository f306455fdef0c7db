#include "standings/tie_break_catalogue.h"

#include <gtest/gtest.h>

namespace bv::standings {
namespace {

TEST(TieBreakCatalogue, pointCounts)
{
    const std::pair<int, QString> cases[] = {
        {0, QStringLiteral("0 points")},
        {1, QStringLiteral("\u00bd point")},
        {2, QStringLiteral("1 point")},
        {3, QStringLiteral("1\u00bd points")},
        {4, QStringLiteral("2 points")},
        {21, QStringLiteral("10\u00bd points")},
    };
    for (const auto& [count, expected] : cases) {
        EXPECT_EQ(formatPointCount(count), expected) << count;
    }
}

TEST(TieBreakCatalogue, descriptions)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("BH/C1"), QStringLiteral("Buchholz, cut 1 (drops the lowest opponent)")},
        {QStringLiteral("BH/M1"), QStringLiteral("Buchholz, median 1 (drops the 1 highest and 1 lowest opponent)")},
        {QStringLiteral("BH/M2"), QStringLiteral("Buchholz, median 2 (drops the 2 highest and 2 lowest opponents)")},
        {QStringLiteral("FB/C2"), QStringLiteral("Fore Buchholz, cut 2 (drops the lowest 2 opponents)")},
        {QStringLiteral("KS/L+1"), QStringLiteral("Koya system, opponents from 50% + \u00bd point")},
        {QStringLiteral("KS/L-1"), QStringLiteral("Koya system, opponents from 50% \u2212 \u00bd point")},
        {QStringLiteral("KS/L+3"), QStringLiteral("Koya system, opponents from 50% + 1\u00bd points")},
        {QStringLiteral("KS/L-2"), QStringLiteral("Koya system, opponents from 50% \u2212 1 point")},
        {QStringLiteral("KS/L0"), QStringLiteral("Koya system, opponents from 50%")},
        {QStringLiteral("TPN/R"), QStringLiteral("Pairing number, reversed order")},
        {QStringLiteral("SB"), QStringLiteral("Sonneborn\u2013Berger")},
        {QStringLiteral("SB/P"), QStringLiteral("Sonneborn\u2013Berger, forfeits treated as played")},
        {QStringLiteral("AOB/F"), QStringLiteral("Average of opponents\u2019 Buchholz, using Fore Buchholz")},
        {QStringLiteral("BH/C1/P"), QStringLiteral("Buchholz, cut 1 (drops the lowest opponent), forfeits treated as played")},
        {QStringLiteral("STD"), QStringLiteral("Standard points (1 / \u00bd / 0)")},
        {QStringLiteral("BH:MP"), QStringLiteral("BH:MP")},
        {QStringLiteral("XYZ"), QStringLiteral("XYZ")},
        {QStringLiteral("BH/C3"), QStringLiteral("BH/C3")},
    };
    for (const auto& [option, expected] : cases) {
        EXPECT_EQ(describeTieBreakOption(option), expected) << option.toStdString();
    }
}

} // namespace
} // namespace bv::standings
