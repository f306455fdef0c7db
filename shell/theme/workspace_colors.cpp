/*
 * Computes the colours and measures of a theme from an appearance and a brightness.
 * buildAppearanceColors picks the tokens from a grey ramp, applyAccentColors replaces the primary
 * pair unless the accent is Graphite, and buildAppearanceColorScheme spreads the result over the
 * roles of a ColorScheme. buildAppearanceMetrics derives radii, spacing, flags and the chart
 * colour from the same options. The Tokens table gives toList, fromList and interpolate one shared
 * order, and the blend helpers serve the scheme, the translucent dark lines and the interpolation.
 */
#include "shell/theme/workspace_colors.h"

#include "core/errors.h"

#include <QtMath>

#include <algorithm>

namespace bv::theme {
namespace {

// Rounds, then clamps: 127.5 becomes 128, and a factor beyond 0..1 cannot push a channel out of
// range.
int channel(qreal value)
{
    return std::clamp(qRound(value), 0, 255);
}

const QColor White(0xFF, 0xFF, 0xFF);
const QColor Black(0x00, 0x00, 0x00);

using Token = QColor WorkspaceColors::*;
// The order decides which token each position of toList and fromList stands for. The array has a
// fixed size, so a missing entry would still compile and leave a null member pointer at the end;
// add a token here and raise TokenCount together.
constexpr std::array<Token, WorkspaceColors::TokenCount> Tokens = {
    &WorkspaceColors::background,
    &WorkspaceColors::foreground,
    &WorkspaceColors::card,
    &WorkspaceColors::popover,
    &WorkspaceColors::primary,
    &WorkspaceColors::primaryForeground,
    &WorkspaceColors::secondary,
    &WorkspaceColors::secondaryForeground,
    &WorkspaceColors::muted,
    &WorkspaceColors::mutedForeground,
    &WorkspaceColors::highlight,
    &WorkspaceColors::highlightForeground,
    &WorkspaceColors::destructive,
    &WorkspaceColors::border,
    &WorkspaceColors::input,
    &WorkspaceColors::ring,
    &WorkspaceColors::sidebar,
    &WorkspaceColors::sidebarForeground,
    &WorkspaceColors::sidebarAccent,
    &WorkspaceColors::sidebarAccentForeground,
    &WorkspaceColors::sidebarBorder,
    &WorkspaceColors::success,
    &WorkspaceColors::warning,
};

// Eleven opaque greys from light to dark, for the steps 50, 100 to 900 and 950. GreyRamp::step
// turns the step number into a position, so the order and the count must hold in all three ramps.
const GreyRamp NeutralRamp{{0xFFFAFAFA,
                            0xFFF5F5F5,
                            0xFFE5E5E5,
                            0xFFD4D4D4,
                            0xFFA1A1A1,
                            0xFF737373,
                            0xFF525252,
                            0xFF404040,
                            0xFF262626,
                            0xFF171717,
                            0xFF0A0A0A}};
const GreyRamp SlateRamp{{0xFFF8FAFC,
                          0xFFF1F5F9,
                          0xFFE2E8F0,
                          0xFFCAD5E2,
                          0xFF90A1B9,
                          0xFF62748E,
                          0xFF45556C,
                          0xFF314158,
                          0xFF1D293D,
                          0xFF0F172B,
                          0xFF020618}};
const GreyRamp StoneRamp{{0xFFFAFAF9,
                          0xFFF5F5F4,
                          0xFFE7E5E4,
                          0xFFD6D3D1,
                          0xFFA6A09B,
                          0xFF79716B,
                          0xFF57534D,
                          0xFF44403B,
                          0xFF292524,
                          0xFF1C1917,
                          0xFF0C0A09}};

} // namespace

// The alpha of c itself is ignored and the result is opaque. Example: grey 245 at 0.5 over white
// gives a = 128 and inv = 127, then (128 * 245 + 127 * 255) / 255 = 249.98, truncated to 249.
QColor over(const QColor& c, qreal alpha, const QColor& base)
{
    // Integer source-over onto an opaque base, as the toolkit's alpha blend: the alpha is first
    // rounded to 0..255, each channel then truncated.
    const int a = channel(alpha * 255);
    const int inv = 255 - a;
    // The weights add up to 255, so blending a colour over itself gives it back unchanged and no
    // channel can pass 255.
    return QColor((a * c.red() + inv * base.red()) / 255,
                  (a * c.green() + inv * base.green()) / 255,
                  (a * c.blue() + inv * base.blue()) / 255);
}

QColor withAlpha(const QColor& c, qreal alpha)
{
    QColor result = c;
    // Replaces whatever alpha c had; 0.10 becomes 26.
    result.setAlpha(channel(alpha * 255));
    return result;
}

QColor scaledAlpha(const QColor& c, qreal factor)
{
    QColor result = c;
    // c.alpha() is already on the 0..255 scale, so it is only multiplied: 26 at a factor of 0.5
    // gives 13, and a large factor stops at 255.
    result.setAlpha(channel(c.alpha() * factor));
    return result;
}

QColor overOwn(const QColor& c, qreal factor, const QColor& base)
{
    // Brings in the colour's own alpha, which over() would leave out. White at alpha 26 with a
    // factor of 0.5 is blended at about 0.05.
    return over(c, c.alphaF() * factor, base);
}

QColor lerp(const QColor& a, const QColor& b, qreal t)
{
    // The alpha is mixed like the other channels, because the dark border and input lines are
    // translucent. A t of 0 gives a and a t of 1 gives b.
    const auto mix = [t](int x, int y) { return channel(x + (y - x) * t); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}

QList<QColor> WorkspaceColors::toList() const
{
    QList<QColor> list;
    list.reserve(TokenCount);
    for (const Token token : Tokens) {
        list.append(this->*token);
    }
    return list;
}

WorkspaceColors WorkspaceColors::fromList(const QList<QColor>& list)
{
    // Checked before the loop indexes the list; a longer list is refused as well as a shorter one.
    // The message spells out the count, so it has to change with TokenCount.
    if (list.size() != TokenCount) {
        throw core::InvalidArgumentError(QStringLiteral("A colour token list holds exactly 23 colours."));
    }
    WorkspaceColors colors;
    for (int i = 0; i < TokenCount; ++i) {
        colors.*Tokens[i] = list[i];
    }
    return colors;
}

WorkspaceColors WorkspaceColors::withPrimary(const QColor& primaryColor, const QColor& onPrimary) const
{
    // Only the primary pair changes. The ring and the sidebar accent, for example, keep the greys
    // of the base.
    WorkspaceColors colors = *this;
    colors.primary = primaryColor;
    colors.primaryForeground = onPrimary;
    return colors;
}

WorkspaceColors WorkspaceColors::interpolate(const WorkspaceColors& other, qreal t) const
{
    WorkspaceColors colors;
    for (const Token token : Tokens) {
        // A token absent from Tokens would be left at its initial value here instead of being
        // mixed.
        colors.*token = lerp(this->*token, other.*token, t);
    }
    return colors;
}

WorkspaceMetrics WorkspaceMetrics::interpolate(const WorkspaceMetrics& other, qreal t) const
{
    WorkspaceMetrics metrics;
    // These three are not clamped, so a t outside 0..1 runs past the end values. From 8 to 14, a t
    // of 0.5 gives 11.
    metrics.radius = radius + (other.radius - radius) * t;
    metrics.largeRadius = largeRadius + (other.largeRadius - largeRadius) * t;
    metrics.extraSpacing = extraSpacing + (other.extraSpacing - extraSpacing) * t;
    // lerp returns a valid colour even for invalid input, so an unset chart colour must not reach
    // it; the nearer side is taken whole instead.
    if (chartColor.isValid() && other.chartColor.isValid()) {
        metrics.chartColor = lerp(chartColor, other.chartColor, t);
    } else {
        metrics.chartColor = t < 0.5 ? chartColor : other.chartColor;
    }
    // Flags have no middle state and switch together; at exactly 0.5 the other side already
    // counts.
    const WorkspaceMetrics& flags = t < 0.5 ? *this : other;
    metrics.boldMenus = flags.boldMenus;
    metrics.solidIcons = flags.solidIcons;
    metrics.compactControls = flags.compactControls;
    return metrics;
}

QColor GreyRamp::step(int stepNumber) const
{
    // 950 needs its own case, since 950 / 100 is 9, the place of step 900. The rest divide
    // directly: 300 gives 3. A number between steps is not caught: 350 also lands on 3.
    const int index = stepNumber == 50 ? 0 : stepNumber == 950 ? 10 : stepNumber / 100;
    // Q_ASSERT does nothing in release builds, so callers have to pass a real step.
    Q_ASSERT(index >= 0 && index <= 10);
    return QColor::fromRgba(steps[static_cast<std::size_t>(index)]);
}

const GreyRamp& greyRampFor(const QString& base)
{
    if (base == QLatin1String("Slate")) {
        return SlateRamp;
    }
    if (base == QLatin1String("Stone")) {
        return StoneRamp;
    }
    // "High contrast" also ends here: it shares the neutral greys, and buildAppearanceColors
    // overrides single tokens for it.
    return NeutralRamp;
}

QColor accentColor(const QString& value, Brightness brightness)
{
    const bool dark = brightness == Brightness::dark;
    // The greys for Graphite and for any name not matched below. They equal steps 900 and 200 of
    // the neutral ramp, whatever base is chosen.
    QRgb rgba = dark ? 0xFFE5E5E5 : 0xFF171717;
    if (value == QLatin1String("Blue")) {
        rgba = dark ? 0xFFA0C0FF : 0xFF305AA4;
    } else if (value == QLatin1String("Teal")) {
        rgba = dark ? 0xFF83DCC9 : 0xFF12645B;
    } else if (value == QLatin1String("Violet")) {
        rgba = dark ? 0xFFCAB5FF : 0xFF7042AA;
    } else if (value == QLatin1String("Amber")) {
        rgba = dark ? 0xFFF2C783 : 0xFF855412;
    }
    return QColor::fromRgba(rgba);
}

WorkspaceColors buildAppearanceColors(const WorkspaceAppearance& appearance, Brightness brightness)
{
    const QString base = appearance.valueOf(AppearanceOption::base);
    const GreyRamp& r = greyRampFor(base);
    // High contrast replaces the text, muted text, line and ring colours; the fills stay on the
    // neutral ramp.
    const bool hc = base == QLatin1String("High contrast");
    WorkspaceColors c;
    if (brightness == Brightness::light) {
        c.background = White;
        c.foreground = hc ? Black : r.step(950);
        c.card = White;
        c.popover = White;
        c.primary = r.step(900);
        c.primaryForeground = r.step(50);
        c.secondary = r.step(100);
        c.secondaryForeground = r.step(900);
        c.muted = r.step(100);
        c.mutedForeground = hc ? QColor::fromRgba(0xFF383838) : r.step(500);
        c.highlight = r.step(100);
        c.highlightForeground = r.step(900);
        c.destructive = QColor::fromRgba(0xFFE7000B);
        c.border = hc ? QColor::fromRgba(0xFF777777) : r.step(200);
        // Copied from border, which must be set first. The same order holds for sidebarForeground
        // after foreground and sidebarBorder after border, in both branches.
        c.input = c.border;
        c.ring = hc ? Black : r.step(400);
        c.sidebar = r.step(50);
        c.sidebarForeground = c.foreground;
        c.sidebarAccent = r.step(100);
        c.sidebarAccentForeground = r.step(900);
        c.sidebarBorder = c.border;
        c.success = QColor::fromRgba(0xFF00A63E);
        c.warning = QColor::fromRgba(0xFFE17100);
    } else {
        c.background = r.step(950);
        c.foreground = hc ? White : r.step(50);
        c.card = r.step(900);
        c.popover = r.step(900);
        c.primary = r.step(200);
        c.primaryForeground = r.step(900);
        c.secondary = r.step(800);
        c.secondaryForeground = r.step(50);
        c.muted = r.step(800);
        c.mutedForeground = hc ? QColor::fromRgba(0xFFDDDDDD) : r.step(400);
        c.highlight = r.step(700);
        c.highlightForeground = r.step(50);
        c.destructive = QColor::fromRgba(0xFFFF6467);
        const QColor hcLine = QColor::fromRgba(0xFF919191);
        // Outside high contrast the dark lines are translucent white, with alpha 26 here and 38
        // for input, so they lighten whatever they are painted on. Code that needs an opaque
        // colour has to blend them, and over() would take them as plain white.
        c.border = hc ? hcLine : withAlpha(White, 0.10);
        c.input = hc ? hcLine : withAlpha(White, 0.15);
        c.ring = hc ? White : r.step(500);
        c.sidebar = r.step(900);
        c.sidebarForeground = c.foreground;
        c.sidebarAccent = r.step(800);
        c.sidebarAccentForeground = r.step(50);
        c.sidebarBorder = c.border;
        c.success = QColor::fromRgba(0xFF05DF72);
        c.warning = QColor::fromRgba(0xFFFFB86A);
    }
    return c;
}

WorkspaceColors applyAccentColors(Brightness brightness, const WorkspaceAppearance& appearance)
{
    WorkspaceColors colors = buildAppearanceColors(appearance, brightness);
    const QString accent = appearance.valueOf(AppearanceOption::accent);
    // Graphite keeps the primary pair of the base's own ramp. Going through accentColor would give
    // a Slate or Stone theme the neutral grey.
    if (accent == QLatin1String("Graphite")) {
        return colors;
    }
    // The dark accents are light tones, so their label takes the dark background colour; the light
    // theme's deeper accents take white.
    return colors.withPrimary(accentColor(accent, brightness),
                              brightness == Brightness::light ? White : colors.background);
}

WorkspaceMetrics buildAppearanceMetrics(const WorkspaceAppearance& appearance, Brightness brightness, bool compactControls)
{
    WorkspaceMetrics metrics;
    const QString corners = appearance.valueOf(AppearanceOption::corners);
    if (corners == QLatin1String("Square")) {
        metrics.radius = 2;
        metrics.largeRadius = 4;
    } else if (corners == QLatin1String("Rounded")) {
        metrics.radius = 14;
        metrics.largeRadius = 20;
    } else {
        // "Soft", the default, and any other value.
        metrics.radius = 8;
        metrics.largeRadius = 14;
    }
    metrics.extraSpacing = appearance.valueOf(AppearanceOption::spacing) == QLatin1String("Comfortable") ? 4 : 0;
    metrics.boldMenus = appearance.valueOf(AppearanceOption::menus) == QLatin1String("Bold");
    metrics.solidIcons = appearance.valueOf(AppearanceOption::icons) == QLatin1String("Solid");
    QString chart = appearance.valueOf(AppearanceOption::chart);
    // "Match accent" is no colour name, and accentColor would answer it with grey. Resolved first,
    // an accent of Blue gives a blue chart.
    if (chart == QLatin1String("Match accent")) {
        chart = appearance.valueOf(AppearanceOption::accent);
    }
    metrics.chartColor = accentColor(chart, brightness);
    // Comes from the caller; no appearance option controls it.
    metrics.compactControls = compactControls;
    return metrics;
}

ColorScheme buildAppearanceColorScheme(Brightness brightness, const WorkspaceAppearance& appearance)
{
    const WorkspaceColors t = applyAccentColors(brightness, appearance);
    const bool graphite = appearance.valueOf(AppearanceOption::accent) == QLatin1String("Graphite");
    const bool dark = brightness == Brightness::dark;
    ColorScheme s;
    s.brightness = brightness;
    // The tokens have a single accent, so secondary and tertiary share the primary colour, and the
    // next line gives them the same label colour.
    s.primary = s.primaryFixed = s.secondary = s.tertiary = t.primary;
    s.onPrimary = s.onPrimaryFixed = s.onSecondary = s.onTertiary = t.primaryForeground;
    // Graphite uses the ready sidebar grey, the other accents a faint opaque tint of themselves.
    // Light Blue (48, 90, 164) at 0.10 over white gives (233, 238, 245).
    s.primaryContainer = graphite ? t.sidebarAccent : over(t.primary, dark ? 0.18 : 0.10, t.background);
    s.onPrimaryContainer = graphite ? t.sidebarAccentForeground : t.primary;
    s.secondaryContainer = t.secondary;
    s.onSecondaryContainer = t.secondaryForeground;
    s.tertiaryContainer = t.highlight;
    s.onTertiaryContainer = t.highlightForeground;
    s.error = s.onErrorContainer = t.destructive;
    s.onError = White;
    s.errorContainer = over(t.destructive, 0.10, t.background);
    // The inverse pair swaps the normal one: text on an inverse surface takes the background
    // colour, and the surface itself takes the foreground.
    s.surface = s.surfaceBright = s.onInverseSurface = t.background;
    s.onSurface = s.inverseSurface = t.foreground;
    s.surfaceDim = s.surfaceContainerHighest = t.muted;
    s.surfaceContainerLowest = t.sidebar;
    s.surfaceContainerLow = over(t.muted, 0.5, t.background);
    s.surfaceContainer = t.card;
    s.surfaceContainerHigh = t.highlight;
    s.onSurfaceVariant = s.outline = t.mutedForeground;
    // Passed on with its alpha, so in the dark theme this role stays translucent unless the base
    // is High contrast.
    s.outlineVariant = t.border;
    s.shadow = s.scrim = Black;
    s.inversePrimary = t.primaryForeground;
    // Alpha 0, so the tint adds no colour to a surface.
    s.surfaceTint = QColor::fromRgba(0x00000000);
    return s;
}

} // namespace bv::theme
