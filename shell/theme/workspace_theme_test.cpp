/*
 * Builds themes from presets and single option changes and compares their radii, fonts and
 * component looks with expected values. Many expected colours are recomputed from the theme's own
 * tokens through over, withAlpha and disabled, so they follow a change of palette, while plain
 * numbers pin sizes and opacities. The last two tests work on the shared current theme instead:
 * they begin and end by installing none, so neither depends on what ran before or leaves a theme
 * behind for what runs next.
 */
#include "shell/theme/workspace_theme.h"

#include <gtest/gtest.h>

namespace bv::theme {
namespace {

using O = AppearanceOption;

TEST(WorkspaceThemeTest, buildIsPureAndCarriesCompactMetrics)
{
    const WorkspaceAppearance club = appearancePresets()[1].appearance;
    // Two separate builds meet in the defaulted operator==, which compares member by member, so a
    // member added to WorkspaceTheme joins this check by itself.
    EXPECT_EQ(buildWorkspaceTheme(Brightness::dark, club), buildWorkspaceTheme(Brightness::dark, club));
    const WorkspaceTheme theme = buildWorkspaceTheme(Brightness::dark, club);
    EXPECT_TRUE(theme.metrics.compactControls);
    // Tokens and scheme must equal what the colour functions return for the same inputs: the
    // builder may not adjust them on the way.
    EXPECT_EQ(theme.colors, applyAccentColors(Brightness::dark, club));
    EXPECT_EQ(theme.scheme, buildAppearanceColorScheme(Brightness::dark, club));
}

TEST(WorkspaceThemeTest, derivedRadiiAndControlHeight)
{
    // The expected numbers follow from R and E. Soft has R = 8, giving 8 + 2 and 8 - 2; Rounded
    // has R = 14, giving 16 and 12. Square has R = 2, which is not above the limit, so both
    // derived radii stay 2. Comfortable adds E = 4 to the base height of 36.
    const struct
    {
        const char* corners;
        const char* spacing;
        qreal rPlus, rMinus;
        int height;
    } cases[] = {
        {"Soft", "Standard", 10, 6, 36},
        {"Square", "Comfortable", 2, 2, 40},
        {"Rounded", "Standard", 16, 12, 36},
    };
    for (const auto& c : cases) {
        const WorkspaceAppearance appearance = WorkspaceAppearance()
                                                   .withValue(O::corners, QString::fromLatin1(c.corners))
                                                   .withValue(O::spacing, QString::fromLatin1(c.spacing));
        const WorkspaceTheme theme = buildWorkspaceTheme(Brightness::light, appearance);
        // The radii are floating point but whole numbers here, so exact comparison holds.
        EXPECT_EQ(theme.rPlus(), c.rPlus) << c.corners;
        EXPECT_EQ(theme.rMinus(), c.rMinus) << c.corners;
        EXPECT_EQ(theme.controlHeight(), c.height) << c.spacing;
        // Outside a compact container even the icon button takes the control height, not the
        // compact side.
        EXPECT_EQ(theme.button(ButtonKind::icon, {}).minHeight, c.height);
    }
}

TEST(WorkspaceThemeTest, fontsFollowBodyAndHeadingOptions)
{
    const WorkspaceTheme system =
        buildWorkspaceTheme(Brightness::light, WorkspaceAppearance().withValue(O::body, QStringLiteral("System")));
    // "System" sets no family anywhere except the display style.
    for (const TextRole role : {TextRole::headlineLarge,
                                TextRole::headlineMedium,
                                TextRole::titleLarge,
                                TextRole::bodyMedium,
                                TextRole::labelSmall}) {
        EXPECT_TRUE(system.textStyle(role).family.isEmpty());
    }
    // The display style names its family itself, whatever the body option says.
    EXPECT_EQ(system.textStyle(TextRole::displaySmall).family, QStringLiteral("Newsreader"));

    const WorkspaceTheme editorial = buildWorkspaceTheme(Brightness::light, appearancePresets()[2].appearance);
    // The heading family does not go by rank: headlineMedium and titleMedium take it, while
    // headlineLarge and titleSmall keep the interface family.
    EXPECT_EQ(editorial.textStyle(TextRole::headlineMedium).family, QStringLiteral("Newsreader"));
    EXPECT_EQ(editorial.textStyle(TextRole::titleMedium).family, QStringLiteral("Newsreader"));
    EXPECT_EQ(editorial.textStyle(TextRole::titleSmall).family, QStringLiteral("Geist"));
    EXPECT_EQ(editorial.textStyle(TextRole::headlineLarge).family, QStringLiteral("Geist"));
    const TextStyle small = editorial.textStyle(TextRole::bodySmall);
    EXPECT_EQ(small.size, 12);
    // Small body text differs from the foreground colour by default, so a widget that wants it at
    // full strength must set the colour itself.
    EXPECT_EQ(small.color, editorial.colors.mutedForeground);
}

TEST(WorkspaceThemeTest, buttonLooksByKindAndState)
{
    const WorkspaceTheme t = buildWorkspaceTheme(Brightness::light, {});
    const WorkspaceColors& c = t.colors;
    EXPECT_EQ(t.button(ButtonKind::primary, {}).background, c.primary);
    EXPECT_EQ(t.button(ButtonKind::primary, {.hovered = true}).background, over(c.primary, 0.9, c.background));
    // The disabled look is computed, not a token: half the colour's opacity over the background,
    // so opaque black on white would come out as a middle grey.
    EXPECT_EQ(t.button(ButtonKind::primary, {.disabled = true}).foreground, t.disabled(c.primaryForeground));
    // No outline is an invalid colour, which painting code has to test with isValid().
    EXPECT_FALSE(t.button(ButtonKind::primary, {}).outline.isValid());
    EXPECT_EQ(t.button(ButtonKind::outline, {}).outline, c.border);
    // Focus recolours the outline of this kind itself; the ring from buttonFocusRing is a separate
    // colour.
    EXPECT_EQ(t.button(ButtonKind::outline, {.focused = true}).outline, c.ring);
    EXPECT_EQ(t.button(ButtonKind::ghost, {.selected = true}).background, c.highlight);
    EXPECT_EQ(t.button(ButtonKind::ghost, {}).paddingX, 12);
    EXPECT_EQ(t.button(ButtonKind::icon, {}).foreground, c.mutedForeground);
    // Lines in the dark theme are the input colour.
    const WorkspaceTheme dark = buildWorkspaceTheme(Brightness::dark, {});
    // The literal is alpha first: white at 0x26, that is 38 of 255 or about 15 %. Comparing rgba()
    // looks at 8-bit channels only, whereas QColor's own equality also tells apart finer steps and
    // colour models.
    EXPECT_EQ(dark.button(ButtonKind::outline, {}).outline.rgba(), 0x26FFFFFFu);
    EXPECT_EQ(dark.hoverFill(), withAlpha(dark.colors.highlight, 0.5));
}

TEST(WorkspaceThemeTest, focusRingAndFieldBorders)
{
    const WorkspaceTheme t = buildWorkspaceTheme(Brightness::light, {});
    EXPECT_EQ(t.buttonFocusRing(ButtonKind::primary, {.focused = true}), withAlpha(t.colors.primaryForeground, 0.55));
    EXPECT_EQ(t.buttonFocusRing(ButtonKind::outline, {.focused = true}), withAlpha(t.colors.ring, 0.6));
    // Disabled wins over focused, so a button that is switched off while it has the focus shows no
    // ring.
    EXPECT_FALSE(t.buttonFocusRing(ButtonKind::primary, {.focused = true, .disabled = true}).isValid());
    EXPECT_FALSE(t.buttonFocusRing(ButtonKind::primary, {}).isValid());

    // Error and focus act on different parts. Error decides the outline colour and beats focus
    // there; focus alone decides whether a ring is seen, and error then only changes its colour.
    // An error without focus therefore has the destructive outline and a ring of alpha 0.
    const struct
    {
        States states;
        QColor outline;
        QColor ring;
    } cases[] = {
        {{}, t.colors.border, QColor::fromRgba(0)},
        {{.focused = true}, t.colors.ring, withAlpha(t.colors.ring, 0.5)},
        {{.error = true}, t.colors.destructive, QColor::fromRgba(0)},
        {{.focused = true, .error = true}, t.colors.destructive, withAlpha(t.colors.destructive, 0.2)},
        {{.disabled = true}, t.disabled(t.colors.border), QColor::fromRgba(0)},
    };
    for (const auto& c : cases) {
        const FieldLook look = t.field(c.states);
        EXPECT_EQ(look.outline, c.outline);
        // Compared as 8-bit values, so a transparent ring matches however its QColor was made.
        EXPECT_EQ(look.ring.rgba(), c.ring.rgba());
    }
    const WorkspaceTheme dark = buildWorkspaceTheme(Brightness::dark, {});
    // The error ring is twice as strong in the dark theme: 0.4 against 0.2 in the light one.
    EXPECT_EQ(dark.field({.focused = true, .error = true}).ring, withAlpha(dark.colors.destructive, 0.4));
}

TEST(WorkspaceThemeTest, compactButtonsAreSquaresOfTheCompactSide)
{
    const WorkspaceAppearance comfortable = WorkspaceAppearance().withValue(O::spacing, QStringLiteral("Comfortable"));
    const struct
    {
        ButtonKind kind;
        int paddingX;
        int iconSize;
    } cases[] = {
        {ButtonKind::icon, 0, 16},
        {ButtonKind::primary, 12, 16},
        {ButtonKind::outline, 10, 16},
        {ButtonKind::ghost, 10, 16},
    };
    // The second side is the compact 32 plus the 4 of Comfortable spacing; both appearances build
    // with compactControls on.
    for (const auto& [appearance, side] : {std::pair{WorkspaceAppearance(), 32}, std::pair{comfortable, 36}}) {
        const WorkspaceTheme t = buildWorkspaceTheme(Brightness::light, appearance);
        for (const auto& c : cases) {
            const ButtonLook look = t.compactButton(c.kind, {});
            // The enum class has no stream output, so a failure prints the kind as its number,
            // with outline as 2.
            EXPECT_EQ(look.minHeight, side) << static_cast<int>(c.kind);
            EXPECT_EQ(look.minWidth, side) << static_cast<int>(c.kind);
            EXPECT_EQ(look.paddingX, c.paddingX) << static_cast<int>(c.kind);
            EXPECT_EQ(look.iconSize, c.iconSize) << static_cast<int>(c.kind);
            // Colours stay those of the kind.
            EXPECT_EQ(look.background, t.button(c.kind, {}).background);
        }
        // The raised kind is not one of the compact four.
        const ButtonLook secondary = t.compactButton(ButtonKind::secondary, {});
        // Its height follows the regular rule, 36 and then 40 for the two appearances, where the
        // compact side would be 32 and 36.
        EXPECT_EQ(secondary.minHeight, t.controlHeight());
        EXPECT_EQ(secondary.paddingX, 16);
    }
    // Without compactControls (the fallback metrics) the side is 44 + E.
    EXPECT_EQ(compactButtonSide(false, 0), 44);
    EXPECT_EQ(compactButtonSide(false, 4), 48);
}

TEST(WorkspaceThemeTest, themeButtonStyleIsTheSecondaryStyleOfTheCurrentTheme)
{
    setCurrentTheme(std::nullopt);
    EXPECT_FALSE(themeButtonStyleOf().has_value());
    const WorkspaceTheme dark = buildWorkspaceTheme(Brightness::dark, appearancePresets()[1].appearance);
    // The theme is passed by value, so the local one stays usable for the comparisons below.
    setCurrentTheme(dark);
    const std::optional<ButtonStyle> style = themeButtonStyleOf();
    // An assertion that ends the test, because the lines after it dereference the optional.
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->kind(), ButtonKind::secondary);
    EXPECT_EQ(style->look({.hovered = true}).background,
              dark.button(ButtonKind::secondary, {.hovered = true}).background);
    EXPECT_EQ(style->label().weight, 500);
    EXPECT_EQ(style->label().color, dark.colors.secondaryForeground);
    // This is R of the preset, the same 14 that Rounded corners give.
    EXPECT_EQ(style->radius(), 14);
    // The style keeps its own copy: a later theme does not change it.
    setCurrentTheme(buildWorkspaceTheme(Brightness::light, {}));
    // The light theme is current by now, yet the style still answers with the dark colour, so a
    // widget that keeps a ButtonStyle must fetch a new one after a theme change.
    EXPECT_EQ(style->look({}).background, dark.colors.secondary);
    setCurrentTheme(std::nullopt);
}

TEST(WorkspaceThemeTest, fallbacksWithoutAnInstalledTheme)
{
    setCurrentTheme(std::nullopt);
    const WorkspaceMetrics metrics = metricsOf();
    EXPECT_EQ(metrics.radius, 8);
    EXPECT_EQ(metrics.largeRadius, 14);
    EXPECT_FALSE(metrics.compactControls);
    // The fallback has no chart colour of its own; a reader has to test for an invalid one.
    EXPECT_FALSE(metrics.chartColor.isValid());
    const WorkspaceTheme dark = buildWorkspaceTheme(Brightness::dark, appearancePresets()[1].appearance);
    setCurrentTheme(dark);
    EXPECT_EQ(colorsOf(), dark.colors);
    // The flag was false a few lines up, so this shows that the metrics now come from the
    // installed theme and not from the fallbacks.
    EXPECT_TRUE(metricsOf().compactControls);
    setCurrentTheme(std::nullopt);
}

} // namespace
} // namespace bv::theme
