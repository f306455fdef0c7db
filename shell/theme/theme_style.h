#pragma once

// How a WorkspaceTheme reaches the standard Qt widgets: a palette, a generated style sheet for
// what a sheet can say (menus, tooltips, scroll bars, tabs, tables, combo boxes, spin boxes), and a
// proxy style that paints what a sheet cannot (button faces by kind, text-field outlines with
// their outer focus ring, check boxes and radio buttons). applyTheme installs all three.
//
// Push buttons pick their kind with the dynamic property "buttonKind": "primary", "secondary",
// "outline" (the default), "ghost" or "icon"; a default button without the property is primary.
// Line edits show the error outline while their dynamic property "fieldError" is true.
// Buttons inside a container marked with setCompactButtons take the theme's compact button look.
// Push-button labels use the button text style (weight 500); an icon sits 8 px before the label.

#include "shell/theme/workspace_theme.h"

#include <QPalette>
#include <QProxyStyle>
#include <QString>

#include <functional>

class QApplication;
class QEvent;
class QStyleOptionButton;
class QWidget;

namespace bv::theme {

// Room kept free around every button face and text field for the 3 px focus ring.
inline constexpr int RingMargin = 3;

QPalette buildPalette(const WorkspaceTheme& theme);
QString buildStyleSheet(const WorkspaceTheme& theme);

// The kind a push button is drawn as (see the header comment).
ButtonKind buttonKindOf(const QWidget* widget);
void setButtonKind(QWidget* widget, ButtonKind kind);

// Marks a container whose buttons take the compact look (WorkspaceTheme::compactButton).
void setCompactButtons(QWidget* container, bool compact = true);
// Whether the widget or one of its ancestors is so marked.
bool usesCompactButtons(const QWidget* widget);
// The look the style gives a push button in the states: its kind's, compact inside a
// compact-buttons container.
ButtonLook buttonLookOf(const WorkspaceTheme& theme, const QWidget* button, const States& states);

// The gap between a button's icon and its label.
inline constexpr int ButtonIconGap = 8;

class WorkspaceStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    // Over Fusion; reads the current theme (currentTheme(), else the fallback) when painting.
    WorkspaceStyle();

    void drawPrimitive(PrimitiveElement element,
                       const QStyleOption* option,
                       QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element,
                     const QStyleOption* option,
                     QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type,
                           const QStyleOption* option,
                           const QSize& size,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint,
                  const QStyleOption* option,
                  const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

private:
    void
    drawButtonLabel(const QStyleOptionButton& button, const ButtonLook& look, bool compact, QPainter& painter) const;
};

// Whether an event tells a widget that styles itself to read the theme again: applyTheme reaches
// widgets as a palette change, and a style sheet that polishes a widget anew (as on a change of
// parent) resets the fonts set on it, which arrives as a style change.
bool isThemeChange(const QEvent* event);

// Installs the theme as the current one and on the application: palette, font, style sheet and,
// once, the WorkspaceStyle; then runs what followTheme registered.
void applyTheme(QApplication& application, const WorkspaceTheme& theme);

// Runs apply now and again after every theme installed later (another theme mode or appearance,
// another text size), for as long as context lives: how a plain widget that a screen builds (a
// title label, an icon button) keeps the font, colour or icon it takes from the theme. Widgets of
// their own follow isThemeChange in changeEvent instead.
void followTheme(QObject* context, std::function<void()> apply);

} // namespace bv::theme
