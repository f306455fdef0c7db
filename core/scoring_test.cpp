#include "core/scoring.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bv::core;

TEST(ScoringRules, defaultWritesByteExactWithReals)
{
    EXPECT_EQ(ScoringRules().toJson().dump(), R"({"win":1.0,"draw":0.5,"loss":0.0,"absence":0.0,"bye":1.0})");
}

TEST(ScoringRules, readerFillsMissingAndNullKeys)
{
    struct Case
    {
        const char* json;
        ScoringRules expected;
    };
    const Case cases[] = {
        {R"({})", ScoringRules{}},
        {R"({"win":2,"draw":1})", ScoringRules{2.0, 1.0, 0.0, 0.0, 2.0}},
        {R"({"win":3})", ScoringRules{3.0, 0.5, 0.0, 0.0, 3.0}},
        {R"({"win":3,"bye":null})", ScoringRules{3.0, 0.5, 0.0, 0.0, 3.0}},
        {R"({"win":null,"draw":null,"loss":null,"absence":null,"bye":null})", ScoringRules{}},
        {R"({"win":3,"draw":1,"loss":0.5,"absence":0,"bye":1.5})", ScoringRules{3.0, 1.0, 0.5, 0.0, 1.5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoringRules::fromJson(parseJson(c.json)), c.expected) << c.json;
    }
}

TEST(ScoringRules, roundTripsThroughJson)
{
    const ScoringRules rules{3.0, 1.0, 0.5, 0.0, 1.5};
    const Json json = rules.toJson();
    EXPECT_EQ(json.dump(), R"({"win":3.0,"draw":1.0,"loss":0.5,"absence":0.0,"bye":1.5})");
    EXPECT_EQ(ScoringRules::fromJson(json), rules);
}

TEST(ScoringRules, readerRefusesMistypedValues)
{
    for (const char* json : {R"({"win":"1"})", R"({"bye":true})", R"({"draw":[0.5]})", R"([1,0.5])", R"(1)"}) {
        EXPECT_THROW(ScoringRules::fromJson(parseJson(json)), TypeError) << json;
    }
}

TEST(Tenths, roundHalfAwayFromZero)
{
    const std::pair<double, qint64> cases[] = {
        {0.25, 3},
        {-0.25, -3},
        {0.05, 1},
        {1.5, 15},
        {-0.5, -5},
        {0.0, 0},
        {99.9, 999},
        {-9.9, -99},
        {0.1 + 0.2, 3},
    };
    for (const auto& [value, tenths] : cases) {
        EXPECT_EQ(pointsToTenths(value), tenths) << value;
    }
}

TEST(Tenths, sumsExactlyThroughWholeTenths)
{
    EXPECT_EQ(sumInTenths({0.25, 0.25}), 0.6);
    EXPECT_EQ(sumInTenths({}), 0.0);
    // Adding doubles directly drifts: ten times 0.1 is not 1.0 in floating point.
    EXPECT_EQ(sumInTenths(std::vector<double>(10, 0.1)), 1.0);
    EXPECT_EQ(sumInTenths({0.1, 0.2}), 0.3);
    EXPECT_EQ(sumInTenths({2.5, -1.5, 0.5}), 1.5);
}

TEST(FormatPoints, printsTheOneTextForm)
{
    const std::pair<double, const char*> cases[] = {
        {4.0, "4"},     {-2.0, "-2"},       {0.0, "0"},
        {-0.0, "0"},    {0.5, "½"},         {-0.5, "-½"},
        {3.5, "3½"},    {-1.5, "-1½"},      {2.5, "2½"},
        {2.3, "2.3"},   {1.3, "1.3"},       {-0.3, "-0.3"},
        {0.25, "0.3"},                                        // a tie rounds away from zero, as the tenths do
        {10.5, "10½"},  {0.96, "1.0"},      {99.95, "100.0"}, // 99.95 is stored slightly above the tie
        {-0.04, "0.0"}, {0.3 - 0.1, "0.2"}, {1.0e20, "100000000000000000000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatPoints(value), QString::fromUtf8(text)) << value;
    }
}
