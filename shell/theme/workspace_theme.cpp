/*
 * Turns an appearance and a brightness into one theme value and answers from it how text, buttons,
 * fields, indicators and scrollbars look in a given state. buildWorkspaceTheme fills in the
 * tokens, and the look methods then only read them. One process-wide slot holds the installed
 * theme, set through setCurrentTheme. The free lookups read that slot and, when it is empty, fall
 * back to default tokens whose brightness comes from the application palette; the button style
 * lookup returns nothing instead.
 */
#include "shell/theme/workspace_theme.h"

#include "shell/theme/display_settings.h"

#include <QGuiApplication>
#include <QPalette>

namespace bv::theme {
namespace {

const QColor Transparent = QColor::fromRgba(0x00000000);

std::optional<WorkspaceTheme>& installedTheme()
{
    static std::optional<WorkspaceTheme> theme;
    return theme;
}

// Lightness runs from 0 to 255, so a window colour of 127 counts as dark and 128 as light. Without
// an application object the answer is light.
Brightness paletteBrightness()
{
    if (qGuiApp == nullptr) {
        return Brightness::light;
    }
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Brightness::dark : Brightness::light;
}

} // namespace

// Halves the colour's own alpha and flattens it onto the background, so a dark line of white at 15
// % ends up as white at about 7.5 % over the background.
QColor WorkspaceTheme::disabled(const QColor& c) const
{
    return overOwn(c, 0.5, colors.background);
}

QColor WorkspaceTheme::hoverFill() const
{
    return isDark() ? withAlpha(colors.highlight, 0.5) : colors.highlight;
}

// The dark input token is already translucent and the factor multiplies that: white at 15 % times
// 0.3 is 4.5 % white over the background.
QColor WorkspaceTheme::fieldFill() const
{
    return isDark() ? overOwn(colors.input, 0.3, colors.background) : colors.background;
}

QColor WorkspaceTheme::fieldFillHovered() const
{
    return isDark() ? overOwn(colors.input, 0.5, colors.background) : colors.highlight;
}

QColor WorkspaceTheme::line() const
{
    return isDark() ? colors.input : colors.border;
}

QColor WorkspaceTheme::selection() const
{
    return over(colors.primary, isDark() ? 0.35 : 0.20, colors.background);
}

QColor WorkspaceTheme::hoverOverlay() const
{
    return withAlpha(colors.foreground, isDark() ? 0.07 : 0.04);
}

QColor WorkspaceTheme::focusOverlay() const
{
    return withAlpha(colors.foreground, isDark() ? 0.12 : 0.08);
}

TextStyle WorkspaceTheme::textStyle(TextRole role) const
{
    const QString& ui = interfaceFamily;
    const QString& head = headingFamily;
    const QColor& fg = colors.foreground;
    switch (role) {
    case TextRole::displaySmall:
        return {42, 400, -0.8, 42 * 1.1, QStringLiteral("Newsreader"), fg};
    case TextRole::headlineLarge:
        return {30, 600, -0.75, 36, ui, fg};
    case TextRole::headlineMedium:
        return {24, 600, -0.6, 30, head, fg};
    case TextRole::headlineSmall:
        return {20, 600, -0.4, 28, head, fg};
    case TextRole::titleLarge:
        return {18, 600, -0.35, 26, head, fg};
    case TextRole::titleMedium:
        return {15, 600, -0.15, 21, head, fg};
    case TextRole::titleSmall:
        return {14, 500, 0, 20, ui, fg};
    case TextRole::bodyLarge:
    case TextRole::bodyMedium:
        return {14, 400, 0, 20, ui, fg};
    case TextRole::bodySmall:
        return {12, 400, 0, 16, ui, colors.mutedForeground};
    case TextRole::labelLarge:
    case TextRole::button:
        return {14, 500, 0, 20, ui, fg};
    case TextRole::labelMedium:
        return {12, 500, 0, 16, ui, fg};
    case TextRole::labelSmall:
        return {11, 500, 0, 16, ui, colors.mutedForeground};
    }
    return {};
}

QFont WorkspaceTheme::font(TextRole role) const
{
    return font(textStyle(role));
}

QFont WorkspaceTheme::font(const TextStyle& style) const
{
    QFont f;
    if (!style.family.isEmpty()) {
        f.setFamilies({style.family});
    }
    // QFont needs a pixel size above 0, so the rounded size is held at 1 or more. At a scale of
    // 1.25, 14 becomes 17.5 and rounds to 18.
    f.setPixelSize(qMax(1, qRound(style.size * textScale())));
    f.setWeight(static_cast<QFont::Weight>(style.weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return f;
}

// Disabled is tested first in every choice, so a disabled button ignores hover, press, focus and
// selection. Hovered and pressed share one look.
ButtonLook WorkspaceTheme::button(ButtonKind kind, const States& s) const
{
    const WorkspaceColors& c = colors;
    const bool active = s.hovered || s.pressed;
    ButtonLook look;
    look.minHeight = controlHeight();
    switch (kind) {
    case ButtonKind::primary:
        look.background = s.disabled ? disabled(c.primary) : active ? over(c.primary, 0.9, c.background) : c.primary;
        look.foreground = s.disabled ? disabled(c.primaryForeground) : c.primaryForeground;
        break;
    case ButtonKind::secondary:
        look.background = s.disabled ? disabled(c.secondary)
                          : active   ? over(c.secondary, 0.8, c.background)
                                     : c.secondary;
        look.foreground = s.disabled ? disabled(c.secondaryForeground) : c.secondaryForeground;
        break;
    case ButtonKind::outline:
        look.background = s.disabled ? fieldFill() : active ? fieldFillHovered() : fieldFill();
        look.foreground = s.disabled ? disabled(c.foreground) : active ? c.highlightForeground : c.foreground;
        look.outline = s.disabled ? disabled(line()) : s.focused ? c.ring : line();
        break;
    case ButtonKind::ghost:
    case ButtonKind::icon:
        // Selection fills both kinds, but only the icon button also switches its foreground for
        // it; a selected ghost button changes text colour on hover or press alone.
        look.background = s.disabled ? Transparent : (active || s.selected) ? hoverFill() : Transparent;
        if (kind == ButtonKind::ghost) {
            look.foreground = s.disabled ? disabled(c.foreground) : active ? c.highlightForeground : c.foreground;
            look.paddingX = 12;
        } else {
            look.foreground = s.disabled               ? disabled(c.mutedForeground)
                              : (active || s.selected) ? c.highlightForeground
                                                       : c.mutedForeground;
            look.paddingX = 0;
            look.minWidth = look.minHeight;
            look.iconSize = 18;
        }
        break;
    }
    return look;
}

// A fractional spacing is rounded to whole pixels. Comfortable spacing of 4 gives 32 + 4 = 36 when
// compact and 48 otherwise.
int compactButtonSide(bool compactControls, qreal extraSpacing)
{
    return (compactControls ? 32 : 44) + qRound(extraSpacing);
}

// Takes the colours from button() and then overrides its sizes, so that call must come first.
// Secondary buttons leave early with their regular size.
ButtonLook WorkspaceTheme::compactButton(ButtonKind kind, const States& states) const
{
    ButtonLook look = button(kind, states);
    if (kind == ButtonKind::secondary) {
        return look;
    }
    const int side = compactButtonSide(metrics.compactControls, metrics.extraSpacing);
    look.minHeight = side;
    look.minWidth = side;
    switch (kind) {
    case ButtonKind::primary:
        look.paddingX = 12;
        break;
    case ButtonKind::outline:
    case ButtonKind::ghost:
        look.paddingX = 10;
        break;
    case ButtonKind::icon:
        look.paddingX = 0;
        look.iconSize = 16;
        break;
    case ButtonKind::secondary:
        break;
    }
    return look;
}

QColor WorkspaceTheme::buttonFocusRing(ButtonKind kind, const States& s) const
{
    if (!s.focused || s.disabled) {
        return {};
    }
    return kind == ButtonKind::primary ? withAlpha(colors.primaryForeground, 0.55) : withAlpha(colors.ring, 0.60);
}

FieldLook WorkspaceTheme::field(const States& s) const
{
    FieldLook look;
    look.fill = isDark() ? scaledAlpha(colors.input, 0.3) : Transparent;
    look.ring = Transparent;
    // The order decides: disabled hides error and focus here, and the combined error and focus
    // case must precede plain error or its ring would never appear.
    if (s.disabled) {
        look.outline = disabled(line());
    } else if (s.error && s.focused) {
        look.outline = colors.destructive;
        look.ring = withAlpha(colors.destructive, isDark() ? 0.40 : 0.20);
    } else if (s.error) {
        look.outline = colors.destructive;
    } else if (s.focused) {
        look.outline = colors.ring;
        look.ring = withAlpha(colors.ring, 0.5);
    } else {
        look.outline = line();
    }
    look.label = s.error ? colors.destructive : s.focused ? colors.foreground : colors.mutedForeground;
    return look;
}

IndicatorLook WorkspaceTheme::checkbox(const States& s) const
{
    IndicatorLook look;
    if (s.selected) {
        look.fill = s.disabled ? disabled(colors.primary) : colors.primary;
    } else {
        look.fill = isDark() ? scaledAlpha(colors.input, 0.3) : Transparent;
    }
    look.mark = colors.primaryForeground;
    // Selection beats focus, and focus beats error. The overlay below is chosen separately, so a
    // selected box that has focus still shows the focus overlay.
    look.outline = s.selected  ? colors.primary
                   : s.focused ? colors.ring
                   : s.error   ? colors.destructive
                   : isDark()  ? colors.input
                               : QColor::fromRgba(0xFFD4D4D4);
    look.overlay = s.focused                  ? withAlpha(colors.ring, 0.35)
                   : (s.hovered || s.pressed) ? withAlpha(colors.foreground, 0.05)
                                              : Transparent;
    return look;
}

// Keeps only the overlay from checkbox(); fill, outline and mark are replaced. Focus therefore
// shows through the overlay and not through the outline.
IndicatorLook WorkspaceTheme::radio(const States& s) const
{
    IndicatorLook look = checkbox(s);
    look.fill = Transparent;
    look.outline = s.selected ? colors.primary : isDark() ? colors.mutedForeground : QColor::fromRgba(0xFFA3A3A3);
    look.mark = colors.primary;
    return look;
}

ScrollbarLook WorkspaceTheme::scrollbar(bool active) const
{
    ScrollbarLook look;
    if (active) {
        look.thumb = isDark() ? colors.mutedForeground : colors.ring;
    } else {
        look.thumb = isDark() ? colors.highlight : QColor::fromRgba(0xFFD4D4D4);
    }
    return look;
}

// Colours, metrics and scheme come from the same two inputs and must be rebuilt together. Compact
// controls are always on here, unlike in the fallback metrics.
WorkspaceTheme buildWorkspaceTheme(Brightness brightness, const WorkspaceAppearance& appearance)
{
    WorkspaceTheme theme;
    theme.brightness = brightness;
    theme.appearance = appearance;
    theme.colors = applyAccentColors(brightness, appearance);
    theme.metrics = buildAppearanceMetrics(appearance, brightness, true);
    theme.scheme = buildAppearanceColorScheme(brightness, appearance);
    const QString body = appearance.valueOf(AppearanceOption::body);
    // Other body values keep the family that WorkspaceTheme starts with. This must run before the
    // heading, which copies interfaceFamily unless it is Newsreader.
    if (body == QLatin1String("Geist") || body == QLatin1String("Manrope")) {
        theme.interfaceFamily = body;
    }
    theme.headingFamily = appearance.valueOf(AppearanceOption::heading) == QLatin1String("Newsreader")
                              ? QStringLiteral("Newsreader")
                              : theme.interfaceFamily;
    return theme;
}

// Copies the theme, so the style stays valid after a later setCurrentTheme; copies of the style
// share that one immutable theme.
ButtonStyle::ButtonStyle(const WorkspaceTheme& theme, ButtonKind kind)
    : m_theme(std::make_shared<const WorkspaceTheme>(theme))
    , m_kind(kind)
{
}

TextStyle ButtonStyle::label() const
{
    TextStyle style = m_theme->textStyle(TextRole::button);
    // Replaces the role's general text colour with the foreground of this kind at rest, such as
    // primaryForeground on a primary button.
    style.color = look({}).foreground;
    return style;
}

QFont ButtonStyle::font() const
{
    return m_theme->font(TextRole::button);
}

qreal ButtonStyle::radius() const
{
    return m_theme->r();
}

ButtonLook ButtonStyle::look(const States& states) const
{
    return m_theme->button(m_kind, states);
}

QColor ButtonStyle::focusRing(const States& states) const
{
    return m_theme->buttonFocusRing(m_kind, states);
}

std::optional<ButtonStyle> themeButtonStyleOf()
{
    if (const WorkspaceTheme* theme = currentTheme()) {
        return ButtonStyle(*theme, ButtonKind::secondary);
    }
    return std::nullopt;
}

WorkspaceColors fallbackColors(Brightness brightness)
{
    return buildAppearanceColors(WorkspaceAppearance(), brightness);
}

WorkspaceMetrics fallbackMetrics()
{
    return WorkspaceMetrics();
}

// Points into the slot. Do not keep it across setCurrentTheme, which overwrites or destroys the
// theme it points to.
const WorkspaceTheme* currentTheme()
{
    const auto& theme = installedTheme();
    return theme ? &*theme : nullptr;
}

// An empty optional uninstalls the theme and brings the fallbacks back. This only swaps the value
// and signals nothing.
void setCurrentTheme(std::optional<WorkspaceTheme> theme)
{
    installedTheme() = std::move(theme);
}

WorkspaceColors colorsOf()
{
    if (const WorkspaceTheme* theme = currentTheme()) {
        return theme->colors;
    }
    return fallbackColors(paletteBrightness());
}

WorkspaceMetrics metricsOf()
{
    if (const WorkspaceTheme* theme = currentTheme()) {
        return theme->metrics;
    }
    return fallbackMetrics();
}

const WorkspaceTheme& themeOf()
{
    if (const WorkspaceTheme* theme = currentTheme()) {
        return *theme;
    }
    // One slot per brightness, so a reference to the light fallback keeps its light values after
    // the palette turns dark. The slot is refilled on each fallback call.
    static WorkspaceTheme fallback[2];
    const Brightness brightness = paletteBrightness();
    WorkspaceTheme& theme = fallback[brightness == Brightness::dark ? 1 : 0];
    theme = buildWorkspaceTheme(brightness);
    // Overwrites the built values so that this theme agrees with colorsOf() and metricsOf(): no
    // accent step, and compactControls false, which makes compact buttons 44 wide and not 32.
    theme.metrics = fallbackMetrics();
    theme.colors = fallbackColors(brightness);
    return theme;
}

} // namespace bv::theme
