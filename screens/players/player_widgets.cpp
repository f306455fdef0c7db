/*
 * Builds the small widgets of the player screens so that a button carries its own state.
 * playerButton stores kind, icon name and label as dynamic properties on the button, and the later
 * calls read them back from there, so form, label and icon colour can change with nothing but the
 * pointer at hand. Both a change of form and a real change of label run through
 * setPlayerButtonIconOnly, which ends by drawing the icon again. Labels, cards and rows are
 * parented on creation and take fonts and colours from the theme.
 */
#include "screens/players/player_widgets.h"

#include "shell/kit/icons.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/theme_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace bv::players {

QPushButton* playerButton(
    const QString& key, const QString& label, const QString& kind, const QString& icon, QWidget* parent, bool iconOnly)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(key);
    button->setProperty("playerKind", kind);
    button->setProperty("playerIcon", icon);
    button->setProperty("playerLabel", label);
    button->setCursor(Qt::PointingHandCursor);
    // Reads the properties set above, so it has to come after them; before them it would find an
    // empty kind and label.
    setPlayerButtonIconOnly(button, iconOnly);
    // The icon's colour comes from the theme and from the kind the button has at the time.
    theme::followTheme(button, [button] { restyleButtonIcon(button); });
    return button;
}

void setPlayerButtonIconOnly(QPushButton* button, bool iconOnly)
{
    const QString kind = button->property("playerKind").toString();
    const QString label = button->property("playerLabel").toString();
    button->setProperty("playerIconOnly", iconOnly);
    button->setText(iconOnly ? QString() : label);
    // The kind in effect may differ from the stored one: an "outline" button without its label
    // becomes "icon", while "primary" stays "primary" and so keeps its foreground colour.
    // playerKind is left alone, which is how the way back to the labelled form finds "outline"
    // again.
    button->setProperty("buttonKind", iconOnly && kind != u"primary" ? QStringLiteral("icon") : kind);
    // Set in both forms, because the icon-only form has no text a screen reader could fall back
    // on.
    button->setAccessibleName(label);
    button->setToolTip(iconOnly ? label : QString());
    restyleButtonIcon(button);
    button->updateGeometry();
    button->update();
}

// An unchanged label costs nothing. A new one is stored first and then shown through the button's
// present form, as text or as tooltip.
void setPlayerButtonLabel(QPushButton* button, const QString& label)
{
    if (button->property("playerLabel").toString() != label) {
        button->setProperty("playerLabel", label);
        setPlayerButtonIconOnly(button, button->property("playerIconOnly").toBool());
    }
}

void restyleButtonIcon(QPushButton* button)
{
    const QString icon = button->property("playerIcon").toString();
    if (icon.isEmpty()) {
        return;
    }
    const theme::WorkspaceTheme& t = theme::themeOf();
    // Looks at buttonKind, the kind in effect, so it must be set before the icon is coloured.
    const bool primary = button->property("buttonKind").toString() == u"primary";
    button->setIcon(kit::kitIcon(icon, primary ? t.colors.primaryForeground : t.colors.foreground, 18));
    button->setIconSize(QSize(18, 18));
}

QLabel* roleLabel(const QString& text, theme::TextRole role, bool muted, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a name containing markup would be rendered
    // instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    kit::setThemedFont(label, role);
    if (muted) {
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

QLabel* styledLabel(const QString& text, qreal size, int weight, bool muted, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    kit::setThemedFont(label, [size, weight](const theme::WorkspaceTheme& t) {
        theme::TextStyle style;
        style.size = size;
        style.weight = weight;
        // The line height grows with the size: a size of 20 gives 27.
        style.lineHeight = size * 1.35;
        return t.font(style);
    });
    if (muted) {
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

PlayerCard::PlayerCard(const QString& title, QWidget* parent, bool flush)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    // The one pixel of a flush card keeps its rows off the border that paintEvent draws.
    column->setContentsMargins(flush ? QMargins(1, 1, 1, 1) : QMargins(16, 14, 16, 16));
    column->setSpacing(10);
    if (!title.isEmpty()) {
        m_title = roleLabel(title, theme::TextRole::titleSmall, false, this);
        column->addWidget(m_title);
    }
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(flush ? 0 : 8);
    column->addLayout(m_content);
}

void PlayerCard::setTitle(const QString& title)
{
    // A card built with an empty title has no label, and the new title is then dropped.
    if (m_title != nullptr) {
        m_title->setText(title);
    }
}

void PlayerCard::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(t.colors.card);
    // A pen of width 1 is centred on its path, so the half-pixel inset keeps the whole stroke
    // inside: in a card 100 wide the path runs from 0.5 to 99.5 and the line covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.l(), t.l());
}

QWidget* labelValueRow(const QString& label, const QString& value, QWidget* parent, const QString& key)
{
    auto* row = new QWidget(parent);
    if (!key.isEmpty()) {
        row->setObjectName(key);
    }
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(roleLabel(label, theme::TextRole::bodyMedium, true, row));
    layout->addStretch(1);
    QLabel* shown = roleLabel(value, theme::TextRole::bodyMedium, false, row);
    // The value can be found by the row's key: "profileClub" names its value "profileClub-value".
    // Without a key both stay unnamed.
    shown->setObjectName(key.isEmpty() ? QString() : key + QStringLiteral("-value"));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(shown);
    return row;
}

} // namespace bv::players
