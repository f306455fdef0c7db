/*
 * Draws accounts as cards and turns mouse clicks on them into selection changes or requests to
 * open an account. parts() is the one source of geometry: painting, the size hint and hit testing
 * call it with the same email flag, so a click lands on what was drawn. The delegate keeps no
 * state of its own; texts and flags come from the model's roles and fonts and colours from the
 * theme at each call. A selection change goes to the model as a check state, while opening goes
 * out as a signal carrying the row.
 */
#include "screens/admin/account_card_delegate.h"

#include "screens/admin/accounts_list_model.h"
#include "screens/admin/admin_card.h"
#include "screens/admin/admin_colors.h"
#include "shell/kit/icons.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace bv::admin {
namespace {

constexpr int Padding = 16;

QFont nameFont()
{
    return theme::themeOf().font(theme::TextRole::titleSmall);
}

QFont smallFont()
{
    return theme::themeOf().font(theme::TextRole::bodySmall);
}

QFont buttonFont()
{
    return theme::themeOf().font(theme::TextRole::button);
}

} // namespace

AccountCardDelegate::AccountCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// Stacks the parts downwards from the card's top, using the current fonts' heights. Only the
// card's bottom edge depends on the item's height, which is why sizeHint() can pass a height of 0
// and still read the button's position.
AccountCardDelegate::Parts AccountCardDelegate::parts(const QRect& itemRect, bool showsEmail)
{
    Parts p;
    p.card = itemRect.adjusted(0, 0, 0, -CardSpacing);
    const QFontMetrics name(nameFont());
    const QFontMetrics small(smallFont());
    const QFontMetrics button(buttonFont());
    const int side = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const int left = p.card.left() + Padding;
    const int right = p.card.right() - Padding;
    int y = p.card.top() + Padding;
    // The hit area is the style's indicator plus 4 px each way; paint() takes 2 px off every side
    // to get back to the indicator's size.
    p.checkBox = QRect(right - side - 4, y + (name.height() - side) / 2, side + 4, side + 4);
    // The name stops 12 px before the box. With an item 320 px wide at x 0 and a 16 px indicator,
    // the inner right edge is 303, the box starts at 283 and the name is 283 - 12 - 16 = 255 px
    // wide.
    p.name = QRect(left, y, p.checkBox.left() - 12 - left, name.height());
    y += name.height();
    // Without an email the rectangle stays null and the lines below move up by one small line.
    if (showsEmail) {
        p.email = QRect(left, y, p.name.width(), small.height());
        y += small.height();
    }
    y += 8;
    p.lastActive = QRect(left, y, right - left, small.height());
    y += small.height() + 8;
    // The 48 px beyond the text cover paint()'s insets of 8 px on the left and 32 px on the right,
    // and leave the label 8 px to spare so that the text is not cut.
    const int buttonWidth = button.horizontalAdvance(QStringLiteral("Account details")) + 16 + 8 + 24;
    // Starting 8 px further left cancels the label's inset inside the button, so its text lines up
    // with the name above.
    p.button = QRect(left - 8, y, buttonWidth, std::max(36, button.height() + 16));
    return p;
}

QSize AccountCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // For a name line of 20 px, small lines of 16 px and a 36 px button, the button's bottom is
    // 119 with an email, which gives 119 + 16 + 12 = 147; without the email it is 131.
    const Parts p = parts(QRect(0, 0, option.rect.width(), 0), index.data(AccountsListModel::ShowsEmailRole).toBool());
    return QSize(option.rect.width(), p.button.bottom() + Padding + CardSpacing);
}

void AccountCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const bool showsEmail = index.data(AccountsListModel::ShowsEmailRole).toBool();
    const Parts p = parts(option.rect, showsEmail);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Both states are required, so the ring shows only when the focus came by keyboard and not
    // after a mouse click.
    const bool focused = option.state & QStyle::State_HasFocus && option.state & QStyle::State_KeyboardFocusChange;
    painter->setPen(QPen(focused ? t.colors.ring : adminBorderColor(t), focused ? 2 : 1));
    painter->setBrush(adminSurfaceColor(t));
    // The half pixel inset puts the centre of a 1 px pen on pixel centres, which keeps the
    // antialiased border sharp.
    painter->drawRoundedRect(QRectF(p.card).adjusted(0.5, 0.5, -0.5, -0.5), AdminCard::Radius, AdminCard::Radius);

    const QFontMetrics nameMetrics(nameFont());
    const QFontMetrics smallMetrics(smallFont());
    painter->setFont(nameFont());
    painter->setPen(t.colors.foreground);
    painter->drawText(p.name,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(
                          index.data(AccountsListModel::DisplayNameRole).toString(), Qt::ElideRight, p.name.width()));
    painter->setFont(smallFont());
    painter->setPen(t.colors.mutedForeground);
    if (showsEmail) {
        painter->drawText(p.email,
                          Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(
                              index.data(AccountsListModel::EmailRole).toString(), Qt::ElideRight, p.email.width()));
    }
    painter->drawText(p.lastActive,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      smallMetrics.elidedText(index.data(AccountsListModel::LastActiveLineRole).toString(),
                                              Qt::ElideRight,
                                              p.lastActive.width()));

    QStyleOptionButton box;
    box.rect = p.checkBox.adjusted(2, 2, -2, -2);
    // The box shows the model's selected role. Without State_Enabled, added below for an
    // interactive list, the style draws it as disabled.
    box.state = index.data(AccountsListModel::SelectedRole).toBool() ? QStyle::State_On : QStyle::State_Off;
    if (index.data(AccountsListModel::InteractiveRole).toBool()) {
        box.state |= QStyle::State_Enabled;
    }
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);

    // The option says only that the mouse is over the item, so the cursor's own position decides
    // whether the button gets the hover fill.
    const QPoint cursor = option.widget ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    if (option.state & QStyle::State_MouseOver && p.button.contains(cursor)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(t.hoverFill());
        painter->drawRoundedRect(p.button, t.r(), t.r());
    }
    painter->setFont(buttonFont());
    painter->setPen(t.colors.foreground);
    // The 32 px kept free on the right hold the chevron, which is 18 px wide and begins 4 px after
    // the label.
    const QRect label = p.button.adjusted(8, 0, -24 - 8, 0);
    painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Account details"));
    kit::paintIcon(*painter,
                   QRectF(label.right() + 4, p.button.center().y() - 9, 18, 18),
                   QStringLiteral("chevron_right"),
                   t.colors.foreground);
    painter->restore();
}

// Acts on the release of the left button and returns true for events it has used up. The parts are
// computed again from the option's rectangle, so the email flag must be the one paint() used.
bool AccountCardDelegate::editorEvent(QEvent* event,
                                      QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        const Parts p = parts(option.rect, index.data(AccountsListModel::ShowsEmailRole).toBool());
        const QPoint at = mouse->position().toPoint();
        if (p.checkBox.contains(at)) {
            // A click on the box of a list that is not interactive is still used up, but changes
            // nothing.
            if (index.data(AccountsListModel::InteractiveRole).toBool()) {
                model->setData(index,
                               index.data(AccountsListModel::SelectedRole).toBool() ? Qt::Unchecked : Qt::Checked,
                               Qt::CheckStateRole);
            }
            return true;
        }
        if (p.button.contains(at)) {
            emit openRequested(index.row());
            return true;
        }
        return false;
    }
    // Presses and double clicks on the box or the button are claimed without acting on them; the
    // action waits for the release.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Parts p = parts(option.rect, index.data(AccountsListModel::ShowsEmailRole).toBool());
        return p.checkBox.contains(mouse->position().toPoint()) || p.button.contains(mouse->position().toPoint());
    }
    // The base class is not called, so its own toggling of checkable items by mouse or key stays
    // out; AccountCardList handles the keys.
    return false;
}

} // namespace bv::admin
