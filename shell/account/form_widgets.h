#pragma once

// Small pieces the account, deletion, feedback, settings and appearance pages share: keyboard
// hooks on line edits, text and filled buttons, muted and heading labels.

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QObject;
class QLineEdit;
class QPushButton;
class QWidget;

namespace bv::shell::account {

// Runs the action when Return or Enter is pressed in the widget (the key goes no further).
void onEnter(QWidget* widget, std::function<void()> action);
// Runs the action when the widget loses keyboard focus: the fields validate then.
void onFocusLost(QWidget* widget, std::function<void()> action);

// A button of the theme's kind ("primary", "outline", "ghost"), with its object name.
QPushButton* primaryButton(const QString& text, const QString& key, QWidget* parent = nullptr);
QPushButton* outlineButton(const QString& text, const QString& key, QWidget* parent = nullptr);
QPushButton* textButton(const QString& text, const QString& key, QWidget* parent = nullptr);
// A button in the error colour: a text button, or filled with the error colour.
QPushButton* dangerButton(const QString& text, const QString& key, bool filled, QWidget* parent = nullptr);
// A kit icon on the button, in its text colour; it follows the theme.
void setButtonIcon(QPushButton* button, const QString& icon);

// A wrapping label in the muted text colour at the body size, or at 12 px when small.
QLabel* mutedText(const QString& text, QWidget* parent = nullptr, bool small = false);
// A wrapping label in the foreground colour.
QLabel* bodyText(const QString& text, QWidget* parent = nullptr);
// A heading in the theme's title style, announced as a heading.
QLabel* headingText(const QString& text, QWidget* parent = nullptr, bool large = false);

// Runs a page's action (a throw counts as its failure) and, on the context's thread while the
// context lives, calls done with the user sentence of its failure, or none when it succeeded or
// was cancelled.
void runForUserError(QObject* context,
                     const std::function<QFuture<void>()>& action,
                     std::function<void(const std::optional<QString>& error)> done);

// "&" would mark a shortcut letter in a button's text.
QString buttonLabel(QString text);

} // namespace bv::shell::account
