/*
 * Builds the shared widgets of the invoice pages and keeps them current. Looks that depend on the
 * theme sit in a callback that runs at once and again on a theme change. The text setters compare
 * before they write, so a page can call them on each update. SteadyColumn lays out its children
 * itself: a layout request or a resize measures them with heightForWidth() and positions them with
 * place().
 */
#include "screens/invoices/invoice_widgets.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/notes.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>

namespace bv::finance::invoices {
namespace {

// Restyles the widget now and whenever the theme reaches it.
class ThemeFollower final : public QObject
{
public:
    // The widget becomes the parent and deletes the follower with itself, so callers create one
    // with new and keep no pointer. The callback may hold the widget's raw pointer for the same
    // reason.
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
        // Setting a font or palette can send change events back to this widget; the flag keeps
        // such an event from starting the restyle again inside itself.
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
    // Setting the text would also clear the undo history, so an equal text must not reach
    // setPlainText().
    if (edit->toPlainText() != text) {
        const QSignalBlocker block(edit);
        edit->setPlainText(text);
    }
}

void showError(kit::ErrorNote* note, const std::optional<QString>& error)
{
    // No error gives an empty text, so the same error coming back later counts as a change and is
    // announced again.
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
    // The property holds the icon's name and also marks that a follower exists. It has to be read
    // before setProperty() below, or the first call would never create the follower.
    const bool following = button->property(name).isValid();
    if (following && button->property(name).toString() == icon) {
        return;
    }
    button->setProperty(name, icon);
    // Reads the name from the property at each run, so the one follower made by the first call
    // paints later icons too.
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

SteadyColumn::SteadyColumn(int spacing, QWidget* parent)
    : QWidget(parent)
    , m_spacing(spacing)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SteadyColumn::addWidget(QWidget* child)
{
    // setParent() hides the child, hence show(). This also undoes an earlier hide(): a child that
    // should start hidden must be hidden after this call.
    child->setParent(this);
    m_children.append(child);
    child->show();
    updateGeometry();
}

int SteadyColumn::heightForWidth(int width) const
{
    int height = 0;
    bool first = true;
    for (QWidget* child : m_children) {
        // isHidden() tells only of the child's own state; isVisible() would be false for all
        // children while the column itself is not shown, giving height 0.
        if (child->isHidden()) {
            continue;
        }
        // Spacing goes only between shown children: heights 20 and 30 with spacing 8 give 20 + 8 +
        // 30 = 58, even with a hidden child between them.
        height += (first ? 0 : m_spacing)
                  + (child->hasHeightForWidth() ? child->heightForWidth(width) : child->sizeHint().height());
        first = false;
    }
    return height;
}

QSize SteadyColumn::sizeHint() const
{
    return {0, heightForWidth(std::max(width(), 1))};
}

QSize SteadyColumn::minimumSizeHint() const
{
    return {0, 0};
}

bool SteadyColumn::event(QEvent* event)
{
    // Without a layout of its own, a child's new size or visibility arrives here.
    // Hidden, it hears nothing of its children: shown again, it asks as if they had all changed.
    if (event->type() == QEvent::Show) {
        m_height = -1;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
    if (event->type() == QEvent::LayoutRequest) {
        const int height = heightForWidth(width());
        // If a text changes but the height stays 58 at the same width, the parent is not asked.
        if (height != m_height || width() != m_heightWidth) {
            m_height = height;
            m_heightWidth = width();
            updateGeometry();
        }
        // Runs even when the total is unchanged, since children of 20 and 30 may have become 30
        // and 20.
        place();
        return true;
    }
    return QWidget::event(event);
}

void SteadyColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Recorded without updateGeometry(), so a later request at this width with unchanged children
    // does not ask the parent again.
    m_height = heightForWidth(width());
    m_heightWidth = width();
    place();
}

void SteadyColumn::place()
{
    int y = 0;
    for (QWidget* child : m_children) {
        if (child->isHidden()) {
            continue;
        }
        // Must measure as heightForWidth() does, or the children would not fit the height the
        // column asked for.
        const int height = child->hasHeightForWidth() ? child->heightForWidth(width()) : child->sizeHint().height();
        child->setGeometry(0, y, width(), height);
        y += height + m_spacing;
    }
}

} // namespace bv::finance::invoices
