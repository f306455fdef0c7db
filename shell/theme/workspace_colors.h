#pragma once

// The colour and size tokens that every theme carries (WorkspaceColors, WorkspaceMetrics), the
// Material-style colour scheme derived from them, and the pure functions that derive all three
// from a WorkspaceAppearance and a brightness. Nothing here paints.

#include "shell/theme/workspace_appearance.h"

#include <QColor>
#include <QList>

#include <array>

namespace bv::theme {

enum class Brightness
{
    light,
    dark,
};

// Colour arithmetic of the tokens. `over` composites c at the given alpha (0..1, replacing c's
// own) onto the opaque base; `withAlpha` keeps c translucent; `overOwn` scales c's own alpha by
// the factor and composites; `lerp` interpolates each ARGB channel.
QColor over(const QColor& c, qreal alpha, const QColor& base);
QColor withAlpha(const QColor& c, qreal alpha);
QColor scaledAlpha(const QColor& c, qreal factor);
QColor overOwn(const QColor& c, qreal factor, const QColor& base);
QColor lerp(const QColor& a, const QColor& b, qreal t);

// The 23 colour tokens, in their declared (list) order.
struct WorkspaceColors
{
    QColor background;
    QColor foreground;
    QColor card;
    QColor popover;
    QColor primary;
    QColor primaryForeground;
    QColor secondary;
    QColor secondaryForeground;
    QColor muted;
    QColor mutedForeground;
    QColor highlight;
    QColor highlightForeground;
    QColor destructive;
    QColor border;
    QColor input;
    QColor ring;
    QColor sidebar;
    QColor sidebarForeground;
    QColor sidebarAccent;
    QColor sidebarAccentForeground;
    QColor sidebarBorder;
    QColor success;
    QColor warning;

    static constexpr int TokenCount = 23;

    QList<QColor> toList() const;
    // Throws InvalidArgumentError unless the list holds exactly 23 colours.
    static WorkspaceColors fromList(const QList<QColor>& list);
    WorkspaceColors withPrimary(const QColor& primaryColor, const QColor& onPrimary) const;
    // Each token pair interpolated at t (0..1), in list order.
    WorkspaceColors interpolate(const WorkspaceColors& other, qreal t) const;

    bool operator==(const WorkspaceColors& other) const { return toList() == other.toList(); }
};

// Size tokens and navigation flags.
struct WorkspaceMetrics
{
    qreal radius = 8;
    qreal largeRadius = 14;
    qreal extraSpacing = 0;
    bool boldMenus = false;
    bool solidIcons = false;
    bool compactControls = false;
    // Invalid in the fallback metrics, which carry no chart colour.
    QColor chartColor;

    // Lengths linearly, the chart colour as a colour, the flags from the target from t = 0.5 on.
    WorkspaceMetrics interpolate(const WorkspaceMetrics& other, qreal t) const;

    bool operator==(const WorkspaceMetrics&) const = default;
};

// The Material 3 colour roles the theme sets.
struct ColorScheme
{
    Brightness brightness = Brightness::light;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer, primaryFixed, onPrimaryFixed;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceDim, surfaceBright, surfaceContainerLowest, surfaceContainerLow;
    QColor surfaceContainer, surfaceContainerHigh, surfaceContainerHighest, onSurfaceVariant;
    QColor outline, outlineVariant, shadow, scrim, inverseSurface, onInverseSurface, inversePrimary, surfaceTint;

    bool operator==(const ColorScheme&) const = default;
};

// One of the three grey ramps, steps 50, 100, 200, ... 900, 950.
struct GreyRamp
{
    std::array<QRgb, 11> steps;
    // The colour of a step (50, 100, 200, ..., 900, 950).
    QColor step(int step) const;
};

// The ramp the base option picks: Slate, Stone, else Neutral (also for "High contrast").
const GreyRamp& greyRampFor(const QString& base);

// The colour of an accent or chart value; "Graphite" and any unknown text give the Graphite colour.
QColor accentColor(const QString& value, Brightness brightness);

// The tokens of the base ramp, before the accent.
WorkspaceColors buildAppearanceColors(const WorkspaceAppearance& appearance, Brightness brightness);
// The tokens with the accent applied: what themes carry.
WorkspaceColors applyAccentColors(Brightness brightness, const WorkspaceAppearance& appearance);
WorkspaceMetrics buildAppearanceMetrics(const WorkspaceAppearance& appearance,
                                        Brightness brightness,
                                        bool compactControls = false);
ColorScheme buildAppearanceColorScheme(Brightness brightness, const WorkspaceAppearance& appearance);

} // namespace bv::theme
