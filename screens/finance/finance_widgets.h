#pragma once

// The small widgets that the finance pages share: their buttons, texts and icons in the theme's
// look, the payment method choices, and fields that check themselves when the focus leaves them.

#include "core/event_operations.h"
#include "shell/kit/choices.h"
#include "shell/kit/validators.h"

#include <QIcon>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace bv::screens {

// A filled button (the page's primary action), an outlined one, a text (ghost) one.
QPushButton* financePrimaryButton(const QString& key, const QString& label, const QString& icon = {});
QPushButton* financeOutlineButton(const QString& key, const QString& label, const QString& icon, QWidget* parent);
QPushButton* financeTextButton(const QString& key, const QString& label, QWidget* parent, const QString& icon = {});
// A wrapped body text, muted when asked.
QLabel* financeText(const QString& text, QWidget* parent, bool muted);
// An icon in the foreground colour, or in the primary action's when onPrimary.
QIcon financeIcon(const QString& name, bool onPrimary = false);

// cash "Cash", transfer "Bank transfer", card "Card", other "Other".
kit::ChoiceOptions paymentMethodChoices();

// Runs the check each time the edit loses the keyboard focus.
void validateWhenFocusLeaves(QLineEdit* edit, std::function<kit::Validation()> check);

} // namespace bv::screens
