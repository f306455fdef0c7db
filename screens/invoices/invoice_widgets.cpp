#include "screens/invoices/invoice_widgets.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/notes.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

#include <functional>

namespace bv::finance::invoices {
namespace {

// Restyles the widget now and whenever the theme reaches it.
class ThemeFollower final : public QObject
{
public:
    ThemeFollower(QWidget* widget, std::function<void()> restyle)
        : QObject(widget)
        , m_restyle(std::move(restyle))
    {
        widget->installEventFilter(this);
        m_restyle();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (theme::isThemeChange(event) && !m_restyling) {
            m_restyling = true;
            m_restyle();
            m_restyling = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_restyle;
    bool m_restyling = false;
};

} // namespace

QProgressBar* busyBar(const QString& label, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setAccessibleName(label);
    return bar;
}

void setLineText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) {
        const QSignalBlocker block(edit);
        edit->setText(text);
    }
}

void setPlainText(QPlainTextEdit* edit, const QString& text)
{
    if (edit->toPlainText() != text) {
        const QSignalBlocker block(edit);
        edit->setPlainText(text);
    }
}

void showError(kit::ErrorNote* note, const std::optional<QString>& error)
{
    const QString text = error.value_or(QString());
    if (note->text() != text) {
        note->setText(text);
        note->setAccessibleName(text);
    }
    note->setVisible(error.has_value());
}

QPlainTextEdit* textArea(const QString& key, int lines, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(key);
    edit->setTabChangesFocus(true);
    // As tall as its lines at the text size of the theme.
    theme::followTheme(edit, [edit, lines] { edit->setFixedHeight(lines * edit->fontMetrics().lineSpacing() + 18); });
    return edit;
}

void setChangingButtonIcon(QPushButton* button, const QString& icon)
{
    static const char* const name = "invoiceButtonIcon";
    const bool following = button->property(name).isValid();
    if (following && button->property(name).toString() == icon) {
        return;
    }
    button->setProperty(name, icon);
    const auto paint = [button] {
        const theme::ButtonLook face = theme::themeOf().button(theme::buttonKindOf(button), {});
        button->setIcon(kit::kitIcon(button->property(name).toString(), face.foreground, 18));
    };
    if (following) {
        paint();
    } else {
        new ThemeFollower(button, paint);
    }
}

QLabel* styledText(const QString& text, theme::TextRole role, QWidget* parent, bool muted)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    new ThemeFollower(label, [label, role, muted] {
        const theme::WorkspaceTheme& look = theme::themeOf();
        label->setFont(look.font(role));
        kit::setTextColor(label, muted ? look.colors.mutedForeground : look.colors.foreground);
    });
    return label;
}

} // namespace bv::finance::invoices
