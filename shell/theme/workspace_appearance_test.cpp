/*
 * Checks the option table, the JSON reading and writing, withValue and the presets. Most
 * expectations compare dumped JSON text instead of objects, so the order of the keys is tested
 * along with their values. The strings are spelled out here because they are the stored form: a
 * change to one of them in the table should fail a test.
 */
#include "shell/theme/workspace_appearance.h"

#include <gtest/gtest.h>

namespace bv::theme {
namespace {

using core::Json;
using O = AppearanceOption;

TEST(WorkspaceAppearanceTest, optionsKeepTheirDeclaredNamesLabelsAndDefaults)
{
    // The joined names pin both the spelling of the JSON keys and the order of the options.
    QStringList names;
    for (const AppearanceOption option : appearanceOptions()) {
        names.append(optionName(option));
    }
    EXPECT_EQ(names.join(u','), QStringLiteral("base,accent,chart,body,heading,corners,spacing,menus,icons"));
    EXPECT_EQ(optionLabel(O::menus), QStringLiteral("Navigation emphasis"));
    EXPECT_EQ(optionValues(O::spacing), (QStringList{QStringLiteral("Standard"), QStringLiteral("Comfortable")}));
    // Nothing is stored in this appearance, so the text comes from the first entry of the chart
    // row.
    EXPECT_EQ(WorkspaceAppearance().valueOf(O::chart), QStringLiteral("Match accent"));
}

TEST(WorkspaceAppearanceTest, fromJsonIgnoresWhatIsNotAnAllowedValue)
{
    // Each input is read and written again. "slate" fails on its case, while "Neutral" is allowed
    // but, being the default of base, is not written.
    const struct
    {
        Json input;
        Json expected;
    } cases[] = {
        {Json::array(), Json::object()},
        {Json(3), Json::object()},
        {Json(nullptr), Json::object()},
        {Json{{"base", "slate"}}, Json::object()},
        {Json{{"base", "Neutral"}, {"accent", "Blue"}, {"extra", "x"}}, Json{{"accent", "Blue"}}},
        {Json{{"accent", 4}, {"corners", "Square"}}, Json{{"corners", "Square"}}},
        // Keys come back in declared option order, whatever order the input had.
        {Json{{"icons", "Solid"}, {"base", "Stone"}}, Json{{"base", "Stone"}, {"icons", "Solid"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorkspaceAppearance::fromJson(c.input).toJson().dump(), c.expected.dump()) << c.input.dump();
    }
}

TEST(WorkspaceAppearanceTest, withValueRemovesDefaultsAndRefusesUnknownValues)
{
    const WorkspaceAppearance blue = WorkspaceAppearance().withValue(O::accent, QStringLiteral("Blue"));
    EXPECT_EQ(blue.valueOf(O::accent), QStringLiteral("Blue"));
    // Going back to the default must empty the map, not store "Graphite".
    EXPECT_TRUE(blue.withValue(O::accent, QStringLiteral("Graphite")).isDefault());
    // "Red" is no accent, so the call hands back an equal appearance.
    EXPECT_EQ(blue.withValue(O::accent, QStringLiteral("Red")), blue);
    // Setting icons then base still writes base first.
    const WorkspaceAppearance both =
        WorkspaceAppearance().withValue(O::icons, QStringLiteral("Solid")).withValue(O::base, QStringLiteral("Slate"));
    EXPECT_EQ(both.toJson().dump(), R"({"base":"Slate","icons":"Solid"})");
    // Values are values: the first record did not change.
    EXPECT_EQ(blue.toJson().dump(), R"({"accent":"Blue"})");
}

TEST(WorkspaceAppearanceTest, presetsRoundTripThroughJson)
{
    const QList<AppearancePreset>& presets = appearancePresets();
    ASSERT_EQ(presets.size(), 4);
    EXPECT_EQ(presets[0].name, QStringLiteral("Neutral"));
    EXPECT_TRUE(presets[0].appearance.isDefault());
    // The keys follow the enum, not the order of the withValue calls, and base before accent shows
    // that Json does not sort them by name.
    EXPECT_EQ(presets[1].appearance.toJson().dump(),
              R"({"base":"Slate","accent":"Blue","corners":"Rounded","icons":"Solid"})");
    EXPECT_EQ(presets[2].appearance.toJson().dump(),
              R"({"base":"Stone","accent":"Teal","chart":"Amber","heading":"Newsreader"})");
    EXPECT_EQ(presets[3].appearance.toJson().dump(),
              R"({"base":"High contrast","corners":"Square","spacing":"Comfortable","menus":"Bold","icons":"Solid"})");
    // A preset holding a value that fromJson refuses would come back different here.
    for (const AppearancePreset& preset : presets) {
        EXPECT_EQ(WorkspaceAppearance::fromJson(preset.appearance.toJson()), preset.appearance) << preset.name.toStdString();
    }
}

} // namespace
} // namespace bv::theme
