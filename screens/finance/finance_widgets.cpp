/*
 * Builds the buttons, texts, icons and payment method choices that finance pages share, so that
 * they look alike. The button makers differ in kind, icon colour and parent, and go through one
 * common helper. A small event filter adds validation on leaving a line edit, and lives as long as
 * that edit.
 */
#include "screens/finance/finance_widgets.h"

#include "shell/kit/icons.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bv::screens {
namespace {

// Checks a line edit when it loses the focus.
class FocusLeaveCheck final : public QObject
{
public:
    // The edit becomes the parent and deletes the filter with itself, so nobody has to keep a
    // pointer to it.
    FocusLeaveCheck(QLineEdit* edit, std::function<kit::Validation()> check)
        : QObject(edit)
        , m_check(std::move(check))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An empty std::function would throw when called, hence the second test. The returned
        // Validation is dropped, so the check must show its result itself.
        if (event->type() == QEvent::FocusOut && m_check) {
            m_check();
        }
        // The event is passed on, not swallowed; the edit still has to handle its own loss of
        // focus.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<kit::Validation()> m_check;
};

QPushButton* button(const QString& key, const QString& label, const QString& kind, QWidget* parent)
{
    auto* b = new QPushButton(label, parent);
    b->setObjectName(key);
    b->setProperty("buttonKind", kind);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

QPushButton* financePrimaryButton(const QString& key, const QString& label, const QString& icon)
{
    // Made without a parent: the caller has to put it into a layout or otherwise take ownership.
    QPushButton* b = button(key, label, QStringLiteral("primary"), nullptr);
    if (!icon.isEmpty()) {
        kit::setThemedIcon(b, icon, &theme::WorkspaceColors::primaryForeground, 18);
        b->setIconSize(QSize(18, 18));
    }
    return b;
}

QPushButton* financeOutlineButton(const QString& key, const QString& label, const QString& icon, QWidget* parent)
{
    QPushButton* b = button(key, label, QStringLiteral("outline"), parent);
    if (!icon.isEmpty()) {
        kit::setThemedIcon(b, icon, &theme::WorkspaceColors::foreground, 18);
        b->setIconSize(QSize(18, 18));
    }
    return b;
}

QPushButton* financeTextButton(const QString& key, const QString& label, QWidget* parent, const QString& icon)
{
    QPushButton* b = button(key, label, QStringLiteral("ghost"), parent);
    if (!icon.isEmpty()) {
        kit::setThemedIcon(b, icon, &theme::WorkspaceColors::foreground, 18);
        b->setIconSize(QSize(18, 18));
    }
    return b;
}

QLabel* financeText(const QString& text, QWidget* parent, bool muted)
{
    auto* label = new QLabel(text, parent);
    // Keeps text that looks like markup literal; QLabel would otherwise guess the format.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    kit::setThemedFont(label, theme::TextRole::bodyMedium);
    if (muted) {
        // Names a palette role instead of a fixed colour, so muted text follows palette changes.
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

QIcon financeIcon(const QString& name, bool onPrimary)
{
    // The theme is read at the moment of the call, and the colour is picked from it then.
    const theme::WorkspaceTheme& t = theme::themeOf();
    return kit::kitIcon(name, onPrimary ? t.colors.primaryForeground : t.colors.foreground, 18);
}

kit::ChoiceOptions paymentMethodChoices()
{
    return {{QStringLiteral("cash"), QStringLiteral("Cash")},
            {QStringLiteral("transfer"), QStringLiteral("Bank transfer")},
            {QStringLiteral("card"), QStringLiteral("Card")},
            {QStringLiteral("other"), QStringLiteral("Other")}};
}

void validateWhenFocusLeaves(QLineEdit* edit, std::function<kit::Validation()> check)
{
    // Not a leak: the new object is a child of the edit.
    new FocusLeaveCheck(edit, std::move(check));
}

} // namespace bv::screens
