#pragma once

// Small pieces the invoice pages share: an indefinite progress bar, text setters that leave a field
// alone when its text is already right (no signals, the cursor stays), the error note's update, a
// multi-line text field and the guard that runs a page's action once its page still stands.

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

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

// Widgets stacked top to bottom at the column's full width, that asks the page for a new layout only
// when its height for its width changes: a text of a child that changes within its lines is shown
// without laying out the whole page again. The editor's page of a hundred invoice lines takes longer
// than a frame to lay out, and its summary follows every keystroke. Its preferred width does not
// follow its children's texts either: the column it stands in decides it.
class SteadyColumn final : public QWidget
{
public:
    explicit SteadyColumn(int spacing, QWidget* parent = nullptr);

    // Takes the child; a hidden child takes no room.
    void addWidget(QWidget* child);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    int m_spacing;
    QList<QWidget*> m_children;
    // The height last asked of the page; -1 before the first.
    int m_height = -1;
    int m_heightWidth = -1;
};

} // namespace bv::finance::invoices
