/*
 * Pins the exact colours, sizes and roles that an appearance and a brightness produce, so a change
 * to a ramp, an accent or a blending rule shows up as a failed value. The table-driven tests build
 * their appearances with one helper and compare colours as ARGB numbers, alpha included. The other
 * tests mostly check relations: list order, interpolation at its end points and between them, and
 * scheme roles that must equal tokens built from the same inputs.
 */
#include "shell/theme/workspace_colors.h"

#include "core/errors.h"

#include <gtest/gtest.h>

namespace bv::theme {
namespace {

using O = AppearanceOption;

// Starts from the default appearance and applies the pairs in order. withValue hands back a
// changed appearance, so the loop must assign the result; options that are not named keep their
// defaults.
WorkspaceAppearance with(std::initializer_list<std::pair<O, const char*>> values)
{
    WorkspaceAppearance appearance;
    for (const auto& [option, value] : values) {
        appearance = appearance.withValue(option, QString::fromLatin1(value));
    }
    return appearance;
}

// High contrast replaces the light foreground, ring and border but leaves the light primary at
// 0xFF171717. The dark colour on an accent follows the base ramp: Teal gets 0xFF0A0A0A on the
// default base and 0xFF020618 on Slate.
TEST(WorkspaceColorsTest, tokensFollowTheRampBrightnessAndAccent)
{
    const struct
    {
        WorkspaceAppearance appearance;
        Brightness brightness;
        QColor WorkspaceColors::*token;
        // ARGB, so a translucent token cannot pass as an opaque one: 10 % of 255 is 25.5, stored
        // as alpha 0x1A (26).
        QRgb expected;
        const char* what;
    } cases[] = {
        {{}, Brightness::light, &WorkspaceColors::primary, 0xFF171717, "default primary"},
        {{}, Brightness::light, &WorkspaceColors::primaryForeground, 0xFFFAFAFA, "default on primary"},
        {with({{O::accent, "Blue"}}), Brightness::light, &WorkspaceColors::primary, 0xFF305AA4, "blue"},
        {with({{O::accent, "Blue"}}), Brightness::light, &WorkspaceColors::primaryForeground, 0xFFFFFFFF, "on blue"},
        {with({{O::accent, "Teal"}}), Brightness::dark, &WorkspaceColors::primary, 0xFF83DCC9, "dark teal"},
        {with({{O::accent, "Teal"}}), Brightness::dark, &WorkspaceColors::primaryForeground, 0xFF0A0A0A, "on teal"},
        {with({{O::accent, "Teal"}, {O::base, "Slate"}}), Brightness::dark, &WorkspaceColors::primaryForeground,
         0xFF020618, "on teal, slate"},
        {with({{O::base, "High contrast"}}), Brightness::light, &WorkspaceColors::foreground, 0xFF000000, "hc fg"},
        {with({{O::base, "High contrast"}}), Brightness::light, &WorkspaceColors::ring, 0xFF000000, "hc ring"},
        {with({{O::base, "High contrast"}}), Brightness::light, &WorkspaceColors::border, 0xFF777777, "hc border"},
        {with({{O::base, "High contrast"}}), Brightness::light, &WorkspaceColors::primary, 0xFF171717, "hc primary"},
        {with({{O::base, "High contrast"}}), Brightness::dark, &WorkspaceColors::mutedForeground, 0xFFDDDDDD, "hc dark"},
        {{}, Brightness::dark, &WorkspaceColors::border, 0x1AFFFFFF, "dark border white at 10%"},
        {{}, Brightness::dark, &WorkspaceColors::input, 0x26FFFFFF, "dark input white at 15%"},
        {{}, Brightness::dark, &WorkspaceColors::sidebarBorder, 0x1AFFFFFF, "dark sidebar border"},
        {with({{O::base, "Stone"}}), Brightness::light, &WorkspaceColors::mutedForeground, 0xFF79716B, "stone 500"},
        {with({{O::base, "Slate"}}), Brightness::dark, &WorkspaceColors::highlight, 0xFF314158, "slate 700"},
        {{}, Brightness::dark, &WorkspaceColors::destructive, 0xFFFF6467, "dark destructive"},
    };
    for (const auto& c : cases) {
        const WorkspaceColors colors = applyAccentColors(c.brightness, c.appearance);
        EXPECT_EQ((colors.*c.token).rgba(), c.expected) << c.what;
    }
    // Before the accent, the primary is the ramp's.
    EXPECT_EQ(buildAppearanceColors(with({{O::accent, "Blue"}}), Brightness::light).primary.rgba(), 0xFF171717u);
}

TEST(WorkspaceColorsTest, listFormKeepsTokenOrderAndInterpolatesPairwise)
{
    const WorkspaceColors light = applyAccentColors(Brightness::light, {});
    const WorkspaceColors dark = applyAccentColors(Brightness::dark, {});
    const QList<QColor> list = light.toList();
    ASSERT_EQ(list.size(), 23);
    // Positions 4 and 22 pin the fifth and the last token. toList and fromList must agree on the
    // order, or the round trip below fails.
    EXPECT_EQ(list[4], light.primary);
    EXPECT_EQ(list[22], light.warning);
    EXPECT_EQ(WorkspaceColors::fromList(list), light);
    EXPECT_THROW(WorkspaceColors::fromList(list.mid(1)), core::InvalidArgumentError);
    EXPECT_EQ(light.interpolate(dark, 0), light);
    EXPECT_EQ(light.interpolate(dark, 1), dark);
    // White to Neutral 950 halfway: each channel halfway, rounded.
    EXPECT_EQ(light.interpolate(dark, 0.5).background.rgba(), 0xFF858585u);
    const WorkspaceColors swapped = light.withPrimary(Qt::red, Qt::white);
    EXPECT_EQ(swapped.primary, QColor(Qt::red));
    EXPECT_EQ(swapped.secondary, light.secondary);
}

// The chart colour follows the accent until the chart option names its own: Violet alone gives
// 0xFF7042AA, while Blue with Amber for the chart gives 0xFF855412.
TEST(WorkspaceMetricsTest, cornersSpacingChartAndFlags)
{
    const struct
    {
        WorkspaceAppearance appearance;
        qreal radius, largeRadius, extra;
        QRgb chart;
    } cases[] = {
        {{}, 8, 14, 0, 0xFF171717},
        {with({{O::corners, "Square"}, {O::spacing, "Comfortable"}}), 2, 4, 4, 0xFF171717},
        {with({{O::corners, "Rounded"}}), 14, 20, 0, 0xFF171717},
        {with({{O::accent, "Violet"}}), 8, 14, 0, 0xFF7042AA},
        {with({{O::accent, "Blue"}, {O::chart, "Amber"}}), 8, 14, 0, 0xFF855412},
    };
    for (const auto& c : cases) {
        const WorkspaceMetrics m = buildAppearanceMetrics(c.appearance, Brightness::light);
        EXPECT_EQ(m.radius, c.radius);
        EXPECT_EQ(m.largeRadius, c.largeRadius);
        EXPECT_EQ(m.extraSpacing, c.extra);
        EXPECT_EQ(m.chartColor.rgba(), c.chart);
        EXPECT_FALSE(m.compactControls);
    }
    // Relies on the preset at index 3 having bold menus and solid icons, so reordering the presets
    // can break this check. compactControls comes from the last argument.
    const WorkspaceMetrics bold = buildAppearanceMetrics(appearancePresets()[3].appearance, Brightness::dark, true);
    EXPECT_TRUE(bold.boldMenus && bold.solidIcons && bold.compactControls);
}

TEST(WorkspaceMetricsTest, interpolationSwitchesFlagsAtTheMidpoint)
{
    WorkspaceMetrics a;
    a.chartColor = QColor(0, 0, 0);
    WorkspaceMetrics b = a;
    b.radius = 14;
    b.extraSpacing = 4;
    b.boldMenus = true;
    b.chartColor = QColor(200, 100, 0);
    // A quarter of the way: radius 8 + 0.25 * 6 = 9.5, spacing 0.25 * 4 = 1, red 0.25 * 200 = 50.
    const WorkspaceMetrics early = a.interpolate(b, 0.25);
    EXPECT_DOUBLE_EQ(early.radius, 9.5);
    EXPECT_DOUBLE_EQ(early.extraSpacing, 1);
    EXPECT_FALSE(early.boldMenus);
    EXPECT_EQ(early.chartColor, QColor(50, 25, 0));
    EXPECT_TRUE(a.interpolate(b, 0.5).boldMenus);
}

TEST(ColorSchemeTest, rolesComeFromTheAccentAppliedTokens)
{
    // With the default accent the primary container is the sidebar accent token itself; with Blue,
    // below, it is a tint of the accent, and the accent becomes the colour on it.
    const ColorScheme graphite = buildAppearanceColorScheme(Brightness::light, {});
    const WorkspaceColors tokens = applyAccentColors(Brightness::light, {});
    EXPECT_EQ(graphite.primaryContainer, tokens.sidebarAccent);
    EXPECT_EQ(graphite.onPrimaryContainer, tokens.sidebarAccentForeground);
    EXPECT_EQ(graphite.surfaceContainerLowest, tokens.sidebar);
    EXPECT_EQ(graphite.surfaceTint.rgba(), 0u);

    const ColorScheme blue = buildAppearanceColorScheme(Brightness::light, with({{O::accent, "Blue"}}));
    // 305AA4 at 10 % over white.
    EXPECT_EQ(blue.primaryContainer.rgba(), 0xFFE9EEF5u);
    EXPECT_EQ(blue.onPrimaryContainer.rgba(), 0xFF305AA4u);
    // E7000B at 10 % over white.
    EXPECT_EQ(blue.errorContainer.rgba(), 0xFFFCE5E6u);
    const ColorScheme darkBlue = buildAppearanceColorScheme(Brightness::dark, with({{O::accent, "Blue"}}));
    // A0C0FF at 18 % over 0A0A0A.
    EXPECT_EQ(darkBlue.primaryContainer.rgba(), 0xFF252A36u);
    // The outline variant keeps its alpha, the same 10 % white as the dark border token, and is
    // not composited onto the background.
    EXPECT_EQ(darkBlue.outlineVariant.rgba(), 0x1AFFFFFFu);
}

} // namespace
} // namespace bv::theme
