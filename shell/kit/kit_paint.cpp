/*
 * Gives labels and self-painted buttons their colours and interaction. buttonStates reads a
 * button's live state, taking focus from hasKeyboardFocus, and paintGhostFace uses that state to
 * pick the current theme's look, draw it and hand it back to the caller.
 */
#include "shell/kit/kit_paint.h"

#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

namespace bv::kit {

void setTextColor(QLabel* label, const QColor& color)
{
    // Changing a copy keeps the label's other palette colours.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void makeClickable(QAbstractButton& button, std::function<void()> onClick)
{
    button.setCursor(Qt::PointingHandCursor);
    button.setFocusPolicy(Qt::StrongFocus);
    button.setAttribute(Qt::WA_Hover);
    // Calling an empty std::function would throw, so none is connected. Each call with a handler
    // adds a connection, so a second call makes both run.
    if (onClick) {
        QObject::connect(&button, &QAbstractButton::clicked, &button, [onClick = std::move(onClick)] { onClick(); });
    }
}

bool hasKeyboardFocus(const QWidget* widget)
{
    // Qt sets this attribute on the top-level window, not on the focused widget.
    return widget->hasFocus() && widget->window() != nullptr
           && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

theme::States buttonStates(const QAbstractButton& button)
{
    return {.hovered = button.underMouse(),
            .pressed = button.isDown(),
            .focused = hasKeyboardFocus(&button),
            .disabled = !button.isEnabled()};
}

theme::ButtonLook paintGhostFace(QPainter& painter, const QAbstractButton& button)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const theme::States states = buttonStates(button);
    const theme::ButtonLook look = t.button(theme::ButtonKind::ghost, states);
    // Saving keeps the pen, brush and antialiasing set here out of the caller's own drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.background);
    painter.drawRoundedRect(QRectF(button.rect()), t.r(), t.r());
    if (states.focused) {
        // Painting is clipped to the widget, so the ring's rectangle is inset by its margin.
        const QRectF inside =
            QRectF(button.rect())
                .adjusted(theme::RingMargin, theme::RingMargin, -theme::RingMargin, -theme::RingMargin);
        theme::paintFocusRing(painter, inside, t.r(), t.buttonFocusRing(theme::ButtonKind::ghost, states));
    }
    painter.restore();
    return look;
}

} // namespace bv::kit
