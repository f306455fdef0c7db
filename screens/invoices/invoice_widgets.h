#pragma once

// Small pieces the invoice pages share: an indefinite progress bar, text setters that leave a field
// alone when its text is already right (no signals, the cursor stays), the error note's update, a
// multi-line text field and the guard that runs a page's action once its page still stands.

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace bv::kit {
class ErrorNote;
}

namespace bv::theme {
enum class TextRole;
}

namespace bv::finance::invoices {

QProgressBar* busyBar(const QString& label, QWidget* parent = nullptr);
void setLineText(QLineEdit* edit, const QString& text);
void setPlainText(QPlainTextEdit* edit, const QString& text);
// Shows the sentence in the note (announced when it changes), or hides the note.
void showError(kit::ErrorNote* note, const std::optional<QString>& error);
// A plain-text field of a few lines whose Tab moves on.
QPlainTextEdit* textArea(const QString& key, int lines, QWidget* parent = nullptr);
// A wrapping plain-text label in a text style of the theme, in the foreground colour (or the muted
// one); it follows the theme.
QLabel* styledText(const QString& text, theme::TextRole role, QWidget* parent = nullptr, bool muted = false);
// The icon of a button whose icon changes with the page's state, in its face's ink; it follows the
// theme with the icon last set.
void setChangingButtonIcon(QPushButton* button, const QString& icon);

} // namespace bv::finance::invoices
