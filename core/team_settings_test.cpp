#include "core/team_settings.h"

#include "core/errors.h"

#include <gtest/gtest.h>

using namespace bv::core;

namespace {

TeamSettings readSettings(const char* text)
{
    return TeamSettings::fromJson(parseJson(text));
}

} // namespace

TEST(TeamSettings, defaultRecordWritesExactForm)
{
    EXPECT_EQ(TeamSettings().toJson().dump(),
              R"({"colorSequence":"WBWB","boardCount":4,"primaryScore":"MP","colorPreference":"A",)"
              R"("useSecondaryForColor":true,"fixedBoardOrder":true,"matchWin":2.0,"matchDraw":1.0,"matchLoss":0.0,)"
              R"("byeMatchPoints":1.0,"byeGamePoints":2.0,"teams":[],"rounds":[],"tieBreaks":["EMGSB","BH:MP","MPvGP"]})");
}

TEST(TeamSettings, boardCountDefaultsFollowTheBoardCountRead)
{
    const TeamSettings five = readSettings(R"({"boardCount":5})");
    EXPECT_EQ(five.colorSequence, QStringLiteral("WBWBW"));
    EXPECT_EQ(five.byeGamePoints, 2.5);

    // A stored sequence is kept as it is, even when it no longer fits: the validator refuses it.
    const TeamSettings six = readSettings(R"({"boardCount":6,"colorSequence":"WBWB","byeGamePoints":null})");
    EXPECT_EQ(six.colorSequence, QStringLiteral("WBWB"));
    EXPECT_EQ(six.byeGamePoints, 3.0);
}
