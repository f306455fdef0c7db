#pragma once

// The complete look of the application for one brightness and appearance: the tokens, the colour
// scheme, fonts, text styles and the colours by state of every standard component. A pure value
// built by buildWorkspaceTheme; the palette, style sheet and proxy style (theme_style.h) and the
// kit's own widgets read it.

#include "shell/theme/workspace_colors.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

#include <memory>
#include <optional>

namespace bv::theme {

enum class TextRole
{
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
    button,
};

struct TextStyle
{
    qreal size = 14;
    int weight = 400;
    qreal letterSpacing = 0;
    // The pixel height of one line.
    qreal lineHeight = 20;
    // Empty: the platform's default font.
    QString family;
    QColor color;

    bool operator==(const TextStyle&) const = default;
};

// The interaction states a component is drawn in.
struct States
{
    bool hovered = false;
    bool pressed = false;
    bool focused = false;
    bool disabled = false;
    bool selected = false;
    bool error = false;
};

enum class ButtonKind
{
    primary,
    secondary,
    outline,
    ghost,
    icon,
};

// How a button kind looks in one set of states. An invalid outline colour means no outline.
// Sizes are those of the face, without the band kept free for the focus ring.
struct ButtonLook
{
    QColor background;
    QColor foreground;
    QColor outline;
    int paddingX = 16;
    int minHeight = 36;
    int minWidth = 0;
    int iconSize = 16;
};

// The side of the square that compact buttons (icon, filled, outlined and text buttons inside a
// compact-buttons container) are at least: 32 with compactControls, else 44, plus extraSpacing.
// The navigation rows of the sidebar use the same side.
int compactButtonSide(bool compactControls, qreal extraSpacing);

// A text field's outline and the outer ring around it (transparent when none).
struct FieldLook
{
    QColor fill;
    QColor outline;
    QColor ring;
    QColor label;
};

// A check box or radio indicator.
struct IndicatorLook
{
    QColor fill;
    QColor outline;
    QColor mark;
    QColor overlay;
};

struct ScrollbarLook
{
    QColor thumb;
    int thickness = 8;
};

class WorkspaceTheme final
{
public:
    Brightness brightness = Brightness::light;
    WorkspaceAppearance appearance;
    WorkspaceColors colors;
    WorkspaceMetrics metrics;
    ColorScheme scheme;
    // Empty for "System": the platform's default font.
    QString interfaceFamily;
    QString headingFamily;

    bool isDark() const { return brightness == Brightness::dark; }
    // R, L, E and H: radius, large radius, extra spacing and the control height 36 + E.
    qreal r() const { return metrics.radius; }
    qreal l() const { return metrics.largeRadius; }
    qreal e() const { return metrics.extraSpacing; }
    int controlHeight() const { return 36 + qRound(metrics.extraSpacing); }
    // R + 2 (dialogs, sheets, snackbar) and R - 2 (menu items), both R when R is 2 or less.
    qreal rPlus() const { return r() > 2 ? r() + 2 : r(); }
    qreal rMinus() const { return r() > 2 ? r() - 2 : r(); }

    // c at half its own opacity composited over the background.
    QColor disabled(const QColor& c) const;
    QColor hoverFill() const;
    QColor fieldFill() const;
    QColor fieldFillHovered() const;
    // Lines and field outlines: input in the dark theme, border in the light one.
    QColor line() const;
    QColor selection() const;
    QColor hoverOverlay() const;
    QColor focusOverlay() const;

    TextStyle textStyle(TextRole role) const;
    // The font of a text style at the current text scale.
    QFont font(TextRole role) const;
    QFont font(const TextStyle& style) const;

    ButtonLook button(ButtonKind kind, const States& states) const;
    // The same look inside a compact-buttons container: at least compactButtonSide() square,
    // inner margins 0 for icon buttons (with 16 px icons), 12 for primary, 10 for outline and
    // ghost buttons. Secondary buttons keep their regular look.
    ButtonLook compactButton(ButtonKind kind, const States& states) const;
    FieldLook field(const States& states) const;
    IndicatorLook checkbox(const States& states) const;
    IndicatorLook radio(const States& states) const;
    ScrollbarLook scrollbar(bool active) const;
    // The colour of the focus ring painted over a button face: primaryForeground at 55 % for the
    // filled kind, ring at 60 % otherwise; nothing (invalid) unless focused and enabled.
    QColor buttonFocusRing(ButtonKind kind, const States& states) const;

    bool operator==(const WorkspaceTheme&) const = default;
};

// The theme of a brightness and appearance. Pure: the same inputs give equal themes.
WorkspaceTheme buildWorkspaceTheme(Brightness brightness, const WorkspaceAppearance& appearance = {});

// The theme's style of one button kind, for widgets that paint a button of their own: label
// style, corner radius, sizes and colours by state. It keeps its own copy of the theme.
class ButtonStyle final
{
public:
    ButtonStyle(const WorkspaceTheme& theme, ButtonKind kind);

    ButtonKind kind() const { return m_kind; }
    // The button label style: 14 px, weight 500, the interface font.
    TextStyle label() const;
    QFont font() const;
    // R of the theme.
    qreal radius() const;
    ButtonLook look(const States& states) const;
    // The keyboard focus ring over the face; invalid when none is drawn.
    QColor focusRing(const States& states) const;

private:
    std::shared_ptr<const WorkspaceTheme> m_theme;
    ButtonKind m_kind;
};

// What a widget reads when no workspace theme is installed: the tokens of the empty appearance
// in the brightness of the application palette, and metrics with compactControls off.
WorkspaceColors fallbackColors(Brightness brightness);
WorkspaceMetrics fallbackMetrics();

// The theme the application shows now, if one is installed (theme_controller.h installs it).
const WorkspaceTheme* currentTheme();
void setCurrentTheme(std::optional<WorkspaceTheme> theme);

// The ambient tokens: those of the current theme, else the fallbacks (brightness from the
// application palette's window colour).
WorkspaceColors colorsOf();
WorkspaceMetrics metricsOf();
// The current theme, else the light theme of the default appearance with the fallback metrics.
const WorkspaceTheme& themeOf();

// The style the current theme sets for its secondary (raised) buttons, for screens that build
// tonal buttons of their own; none when no workspace theme is installed.
std::optional<ButtonStyle> themeButtonStyleOf();

} // namespace bv::theme
