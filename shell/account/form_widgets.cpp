/*
 * Builds styled labels and buttons, attaches actions to keys and focus, and runs asynchronous
 * actions that end in an optional error text. Fonts, label colours and icons are not set just
 * once: small event filters, owned by the widget they serve, apply them again on a theme change,
 * so callers have nothing to keep or delete. Ordinary buttons are drawn according to the kind set
 * on them, while the error-coloured one paints itself.
 */
#include "shell/account/form_widgets.h"

#include "shell/kit/accessibility.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace bv::shell::account {
namespace {

// An event filter that runs its action for one sort of event. Enter is swallowed, so the widget
// does not handle it as well; a focus loss is passed on, because the widget still has to react to
// it.
class KeyHook final : public QObject
{
public:
    enum class Kind
    {
        enter,
        focusLost,
    };

    KeyHook(Kind kind, std::function<void()> action, QObject* parent)
        : QObject(parent)
        , m_kind(kind)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_kind == Kind::enter && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Qt reports the main key as Return and the keypad's as Enter.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_action();
                return true;
            }
        }
        if (m_kind == Kind::focusLost && event->type() == QEvent::FocusOut) {
            m_action();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Kind m_kind;
    std::function<void()> m_action;
};

// Calls restyle now and whenever the theme reaches the widget.
class ThemeFollower final : public QObject
{
public:
    // The widget is the parent, so the follower dies with it and a restyle function may hold the
    // bare widget pointer.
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
        // Restyling can itself cause events; if one of them counts as a theme change, the flag
        // keeps it from starting another round.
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

// The key becomes the object name, by which findChild() can look the button up.
QPushButton* button(const QString& text, const QString& key, theme::ButtonKind kind, QWidget* parent)
{
    auto* result = new QPushButton(buttonLabel(text), parent);
    result->setObjectName(key);
    result->setCursor(Qt::PointingHandCursor);
    theme::setButtonKind(result, kind);
    return result;
}

// The error-coloured button: the ghost face with the label in the error colour, or a face filled
// with the error colour; the style would paint every push-button label in its kind's colour.
class DangerButton final : public QPushButton
{
public:
    DangerButton(const QString& text, bool filled, QWidget* parent)
        : QPushButton(text, parent)
        , m_filled(filled)
    {
        theme::setButtonKind(this, filled ? theme::ButtonKind::primary : theme::ButtonKind::ghost);
    }

protected:
    // The base class does not paint here, so every state has to be drawn: face, focus ring and
    // label.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const theme::WorkspaceTheme& look = theme::themeOf();
        QColor ink = look.scheme.error;
        if (m_filled) {
            // The inset leaves room for the focus ring. That ring lies 1.5 outside the face with a
            // pen 2 wide, so it reaches 2.5 beyond it; a smaller margin would clip it.
            const QRectF face = QRectF(rect()).adjusted(theme::RingMargin, theme::RingMargin, -theme::RingMargin,
                                                        -theme::RingMargin);
            QColor fill = look.scheme.error;
            // The first match wins: disabled before pressed, pressed before hovered. For a colour
            // of brightness 200, pressed gives about 174 (200 / 1.15) and hovered 220 (200 × 1.1).
            if (!isEnabled()) {
                fill = look.disabled(fill);
            } else if (isDown()) {
                fill = fill.darker(115);
            } else if (underMouse()) {
                fill = fill.lighter(110);
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(face, look.r(), look.r());
            if (kit::hasKeyboardFocus(this)) {
                painter.setPen(QPen(look.colors.ring, 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(face.adjusted(-1.5, -1.5, 1.5, 1.5), look.r() + 1, look.r() + 1);
            }
            ink = look.scheme.onError;
        } else {
            kit::paintGhostFace(painter, *this);
            if (!isEnabled()) {
                ink = look.disabled(ink);
            }
        }
        painter.setPen(ink);
        painter.setFont(font());
        // The label holds each "&" doubled, and drawText() without a mnemonic flag would show
        // both. The change is made on a copy, so the button's own text stays as it is.
        painter.drawText(rect(), Qt::AlignCenter, text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    }

private:
    bool m_filled;
};

// The colour comes as a function because it is asked for again at each theme change; a fixed value
// would keep the first theme's colour. Plain text format shows markup in a text literally.
QLabel* styledLabel(QLabel* label, theme::TextRole role, std::function<QColor()> color)
{
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    new ThemeFollower(label, [label, role, color = std::move(color)] {
        const theme::WorkspaceTheme& look = theme::themeOf();
        label->setFont(look.font(role));
        kit::setTextColor(label, color());
    });
    return label;
}

} // namespace

// With two calls on one widget only the later action runs, since Qt asks the last installed filter
// first and that one swallows the key.
void onEnter(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new KeyHook(KeyHook::Kind::enter, std::move(action), widget));
}

// Here several calls add up, as the event is passed on after each action.
void onFocusLost(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new KeyHook(KeyHook::Kind::focusLost, std::move(action), widget));
}

QPushButton* primaryButton(const QString& text, const QString& key, QWidget* parent)
{
    return button(text, key, theme::ButtonKind::primary, parent);
}

QPushButton* outlineButton(const QString& text, const QString& key, QWidget* parent)
{
    return button(text, key, theme::ButtonKind::outline, parent);
}

QPushButton* textButton(const QString& text, const QString& key, QWidget* parent)
{
    return button(text, key, theme::ButtonKind::ghost, parent);
}

void setButtonIcon(QPushButton* target, const QString& icon)
{
    // The kind is read again at each restyle, but changing it does not trigger one: set the kind
    // before the icon. One call per button is enough, as the follower stays for the button's
    // lifetime.
    new ThemeFollower(target, [target, icon] {
        const theme::WorkspaceTheme& look = theme::themeOf();
        const theme::ButtonLook face = look.button(theme::buttonKindOf(target), {});
        target->setIcon(kit::kitIcon(icon, face.foreground, 18));
    });
}

// Built apart from the other buttons because it needs its own class; the label is doubled here and
// undone when painted.
QPushButton* dangerButton(const QString& text, const QString& key, bool filled, QWidget* parent)
{
    auto* result = new DangerButton(buttonLabel(text), filled, parent);
    result->setObjectName(key);
    result->setCursor(Qt::PointingHandCursor);
    return result;
}

QLabel* mutedText(const QString& text, QWidget* parent, bool small)
{
    return styledLabel(new QLabel(text, parent),
                       small ? theme::TextRole::bodySmall : theme::TextRole::bodyMedium,
                       [] { return theme::themeOf().colors.mutedForeground; });
}

QLabel* bodyText(const QString& text, QWidget* parent)
{
    return styledLabel(
        new QLabel(text, parent), theme::TextRole::bodyMedium, [] { return theme::themeOf().colors.foreground; });
}

QLabel* headingText(const QString& text, QWidget* parent, bool large)
{
    return styledLabel(new kit::HeadingLabel(text, parent),
                       large ? theme::TextRole::titleLarge : theme::TextRole::titleMedium,
                       [] { return theme::themeOf().colors.foreground; });
}

// Calls done with a text after a failure and with no value after success or cancellation, which
// done cannot tell apart. Both handlers are bound to the context, so done is not called once that
// object is gone.
void runForUserError(QObject* context,
                     const std::function<QFuture<void>()>& action,
                     std::function<void(const std::optional<QString>& error)> done)
{
    QFuture<void> running;
    try {
        running = action();
    } catch (...) {
        // An action that throws at once takes the same way to done as one that fails later.
        running = store::failedFuture<void>(core::Error(store::userErrorMessage(std::current_exception())));
    }
    running
        .then(context,
              [done](QFuture<void> finished) {
                  std::optional<QString> error;
                  try {
                      // Already finished, so this only rethrows the action's error, if there is
                      // one.
                      finished.waitForFinished();
                  } catch (...) {
                      error = store::userErrorMessage(std::current_exception());
                  }
                  done(error);
              })
        .onCanceled(context, [done] { done(std::nullopt); });
}

// Qt takes a single "&" in a button text as the mark of a shortcut letter; "Rules & dates" becomes
// "Rules && dates" and shows one sign. Apply it once only, as a second pass would double the signs
// again.
QString buttonLabel(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace bv::shell::account
