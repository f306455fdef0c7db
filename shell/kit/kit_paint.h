#pragma once

// Small helpers that the kit's self-painted widgets share: label colours, keyboard focus, the
// states of a button, and the face of a ghost (text) button with its focus ring.

#include "shell/theme/workspace_theme.h"

#include <functional>

class QAbstractButton;
class QLabel;
class QPainter;
class QWidget;

namespace bv::kit {

void setTextColor(QLabel* label, const QColor& color);
// A self-painted button that takes the pointer (hover states, pointing cursor) and the keyboard,
// and runs onClick, when given, on each click.
void makeClickable(QAbstractButton& button, std::function<void()> onClick = {});
// Focus that came from the keyboard: only then are focus rings drawn.
bool hasKeyboardFocus(const QWidget* widget);
// Hovered, pressed, keyboard-focused and disabled, as the button is now.
theme::States buttonStates(const QAbstractButton& button);
// Paints the ghost-button face over the whole button (hover fill, rounded by R, and the focus ring
// inside its edge) and returns the look, whose foreground the content is drawn in.
theme::ButtonLook paintGhostFace(QPainter& painter, const QAbstractButton& button);

} // namespace bv::kit
