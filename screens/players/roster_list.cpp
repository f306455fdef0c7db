/*
 * Paints the entrant list row by row and turns clicks and key presses on a row into the callbacks
 * the view was given. New rows go through the view's setRows into the model, and the delegate
 * reads them straight from there instead of through data(). Painting and hit testing both pass the
 * result of rowLayout to rosterRowParts, so a button reacts exactly where it is drawn. Mouse and
 * keyboard meet in activate, which maps a part name to a callback or to the row menu. Callbacks
 * that are not set are passed over.
 */
#include "screens/players/roster_list.h"

#include "screens/players/payment_status_badge.h"
#include "shell/kit/badges.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/list_row.h"
#include "shell/theme/workspace_theme.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace bv::players {
namespace {

// Fixed for every row, which is what lets the view declare its item sizes uniform.
constexpr qreal RowHeight = 64;
constexpr qreal SidePadding = 16;

QFont styled(qreal size, int weight)
{
    theme::TextStyle style;
    style.size = size;
    style.weight = weight;
    style.lineHeight = size * 1.4;
    return theme::themeOf().font(style);
}

QString paymentButtonText(const std::optional<EntryPaymentStatus>& status)
{
    return paymentStatusText(status);
}

} // namespace

void RosterListModel::setRows(QList<RosterRow> rows)
{
    // A model reset drops the view's selection and current index, so after new rows arrive the
    // keyboard has no row to act on until one becomes current again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int RosterListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RosterListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const core::TournamentPlayer& player = m_rows[index.row()].player;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // Number 7 with title "GM" and name "Ann Lee" gives "7. GM Ann Lee, " followed by the
        // rating text. Without a title the name comes right after the number.
        QString text = QString::number(player.number) + QStringLiteral(". ");
        if (!player.title.isEmpty()) {
            text += player.title + QLatin1Char(' ');
        }
        return text + player.name + QStringLiteral(", ") + rosterRatingText(player.rating);
    }
    case Qt::UserRole:
        return player.number;
    default:
        return {};
    }
}

// Works inwards from both edges: left moves right past the number and avatar, right moves left
// past each part at the far end, and the text takes what remains. A row from 0 to 1000 with
// number, finance actions, FIDE ID and a payment width of 100 has its avatar at 58, trailing icon
// at 952, invoice at 912, payment at 808, rating at 732 and FIDE ID at 584, leaving the text 106
// to 576. Parts the layout leaves out stay empty rectangles.
RosterRowParts rosterRowParts(const QRectF& row, const RosterRowLayout& layout)
{
    RosterRowParts parts;
    const qreal mid = row.center().y();
    qreal left = row.left() + SidePadding;
    if (layout.number) {
        parts.number = QRectF(left, row.top(), 42, row.height());
        left += 42;
    }
    parts.avatar = QRectF(left, mid - 18, 36, 36);
    left += 36 + 12;
    qreal right = row.right() - SidePadding;
    parts.trailing = QRectF(right - 32, mid - 16, 32, 32);
    right -= 32 + 8;
    if (layout.financeActions) {
        parts.invoiceButton = QRectF(right - 32, mid - 16, 32, 32);
        right -= 32 + 4;
        parts.paymentButton = QRectF(right - layout.paymentWidth, mid - 15, layout.paymentWidth, 30);
        right -= layout.paymentWidth + 12;
    }
    parts.rating = QRectF(right - 64, row.top(), 64, row.height());
    right -= 64 + 8;
    if (layout.fideId) {
        parts.fideId = QRectF(right - 140, row.top(), 140, row.height());
        right -= 140 + 8;
    }
    // In a very narrow row the two sides can cross, and the clamp then gives a zero width instead
    // of a negative one.
    parts.text = QRectF(left, row.top(), std::max<qreal>(right - left, 0), row.height());
    return parts;
}

RosterRowDelegate::RosterRowDelegate(RosterListView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

QSize RosterRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), int(RowHeight));
}

void RosterRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QList<RosterRow>& rows = m_view->rosterModel()->rows();
    if (index.row() >= rows.size()) {
        return;
    }
    const RosterRow& row = rows[index.row()];
    const core::TournamentPlayer& player = row.player;
    const theme::WorkspaceTheme& t = theme::themeOf();
    const RosterRowLayout layout = m_view->rowLayout();
    const QRectF rect = option.rect;
    // The entrance is keyed by pairing number, so it belongs to the entrant, while the row index
    // is passed along as its place in the list. A value of zero or less means the row is not to be
    // seen yet, and the return comes before save() so the painter stays balanced.
    const qreal entrance = m_view->entrances()->value(QStringLiteral("player-%1").arg(player.number), index.row());
    if (entrance <= 0) {
        return;
    }
    // The painter is shared by the rows of one paint pass, so the font, pen, brush and hint set
    // below must be undone by the restore() at the end.
    painter->save();
    kit::ListEntrances::apply(*painter, option.rect, entrance);
    painter->setRenderHint(QPainter::Antialiasing);

    kit::ListRowOptions look;
    // The last row gets no divider: with three rows, row 2 tests 3 < 3.
    look.divider = index.row() + 1 < rows.size();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    kit::paintListRow(*painter, rect, look, hovered, false);

    const RosterRowParts parts = rosterRowParts(rect, layout);
    if (layout.number) {
        painter->setFont(styled(13, 500));
        painter->setPen(t.colors.mutedForeground);
        painter->drawText(parts.number, Qt::AlignLeft | Qt::AlignVCenter, rosterNumberText(player.number));
    }
    // The initials avatar.
    painter->setPen(Qt::NoPen);
    painter->setBrush(t.colors.muted);
    painter->drawEllipse(parts.avatar);
    painter->setPen(t.colors.foreground);
    painter->setFont(styled(12, 600));
    painter->drawText(parts.avatar, Qt::AlignCenter, kit::playerInitials(player.name));

    // Title, name and the subtitle line.
    const QFont nameFont = styled(13, 600);
    const QFont titleFont = styled(10, 700);
    const QFont subtitleFont = styled(12, 400);
    const QString subtitle = rosterRowSubtitle(player, row.payment, layout.paymentInSubtitle);
    const qreal nameHeight = QFontMetricsF(nameFont).height();
    const qreal subtitleHeight = subtitle.isEmpty() ? 0 : QFontMetricsF(subtitleFont).height() + 2;
    // Centres name and subtitle as one block. With a 64 high row, a name height of 18 and a
    // subtitle height of 15 + 2, the block is 35 high and starts 14.5 below the row's top; without
    // a subtitle the name alone starts at 23.
    const qreal top = rect.center().y() - (nameHeight + subtitleHeight) / 2;
    qreal x = parts.text.left();
    if (!player.title.isEmpty()) {
        painter->setFont(titleFont);
        painter->setPen(t.colors.primary);
        const QFontMetricsF metrics(titleFont);
        const qreal width = metrics.horizontalAdvance(player.title);
        painter->drawText(QRectF(x, top, width + 1, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, player.title);
        x += width + 6;
    }
    painter->setFont(nameFont);
    painter->setPen(player.active ? t.colors.foreground : t.colors.mutedForeground);
    // The name gets what the title left over and is elided to it; a title wider than the text area
    // leaves zero, not a negative width.
    const qreal nameWidth = std::max<qreal>(parts.text.right() - x, 0);
    painter->drawText(QRectF(x, top, nameWidth, nameHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(nameFont).elidedText(player.name, Qt::ElideRight, nameWidth));
    if (!subtitle.isEmpty()) {
        painter->setFont(subtitleFont);
        painter->setPen(t.colors.mutedForeground);
        painter->drawText(QRectF(parts.text.left(), top + nameHeight + 2, parts.text.width(), subtitleHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(subtitleFont).elidedText(subtitle, Qt::ElideRight, parts.text.width()));
    }
    if (layout.fideId) {
        painter->setFont(subtitleFont);
        painter->setPen(t.colors.mutedForeground);
        painter->drawText(parts.fideId, Qt::AlignLeft | Qt::AlignVCenter, player.fideId);
    }
    painter->setFont(styled(14, 600));
    painter->setPen(player.rating > 0 ? t.colors.foreground : t.colors.mutedForeground);
    painter->drawText(parts.rating, Qt::AlignRight | Qt::AlignVCenter, rosterRatingText(player.rating));

    if (layout.financeActions) {
        if (row.payment) {
            // The status badge stands inside the button's area, as wide as its label needs.
            const PaymentStatusBadgeLook status = paymentStatusBadgeLook(*row.payment, t);
            const QSizeF size = kit::iconStatusBadgeSize(status.label, status.icon);
            // The badge is held to the button's width and set against its right edge: a 90 wide
            // badge in a 120 wide area starts 30 in. The click area remains the whole button, not
            // just the badge.
            const qreal width = std::min<qreal>(size.width(), parts.paymentButton.width());
            const QRectF badge(parts.paymentButton.right() - width,
                               parts.paymentButton.center().y() - size.height() / 2,
                               width,
                               size.height());
            kit::paintIconStatusBadge(*painter, badge, status.label, status.icon, status.color, status.filledIcon);
        } else {
            painter->setPen(QPen(t.colors.border, 1));
            painter->setBrush(Qt::NoBrush);
            // The half unit inset keeps the one unit wide outline inside the button's rectangle.
            painter->drawRoundedRect(parts.paymentButton.adjusted(0.5, 0.5, -0.5, -0.5), t.r(), t.r());
            painter->setFont(styled(12, 500));
            painter->setPen(t.colors.mutedForeground);
            painter->drawText(parts.paymentButton, Qt::AlignCenter, paymentButtonText(row.payment));
        }
        kit::paintIcon(*painter,
                       parts.invoiceButton.adjusted(7, 7, -7, -7),
                       QStringLiteral("receipt_long"),
                       t.colors.mutedForeground);
        // The keyboard's place in the row: its buttons can be walked to with Left and Right.
        if (m_view->hasFocus() && m_view->currentIndex() == index && m_view->focusedPart() != u"open") {
            const QRectF focused = m_view->focusedPart() == u"payment" ? parts.paymentButton : parts.invoiceButton;
            painter->setPen(QPen(t.colors.ring, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(focused.adjusted(1, 1, -1, -1), t.r(), t.r());
        }
    }
    // The icon follows layout.menu, as partAt does: with a menu this corner opens it, without one
    // a click here counts as "open".
    kit::paintIcon(*painter,
                   parts.trailing.adjusted(8, 8, -8, -8),
                   layout.menu ? QStringLiteral("more_vert") : QStringLiteral("arrow_outward"),
                   t.colors.mutedForeground);
    painter->restore();
}

// Model, delegate and entrances are children of the view, which deletes them; setModel and
// setItemDelegate take no ownership.
RosterListView::RosterListView(QWidget* parent)
    : QListView(parent)
    , m_model(new RosterListModel(this))
    , m_delegate(new RosterRowDelegate(this))
    , m_entrances(new kit::ListEntrances(this))
{
    setObjectName(QStringLiteral("roster-list"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, moves would arrive only while a button is held, and mouseMoveEvent could
    // not change the cursor over a row.
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    // Scrolling is per pixel, so a step is 24 pixels and a 64 pixel row takes just under three.
    verticalScrollBar()->setSingleStep(24);
}

void RosterListView::setRows(QList<RosterRow> rows, bool demo)
{
    // Read before the reset and put back after it, to keep the reader's place. The scroll bar
    // clamps the value to its range.
    const int scroll = verticalScrollBar()->value();
    // Set before the model changes, because rowLayout depends on it for anything laid out or
    // painted from the new rows.
    m_demo = demo;
    m_model->setRows(std::move(rows));
    verticalScrollBar()->setValue(scroll);
}

RosterRowLayout RosterListView::rowLayout() const
{
    RosterRowLayout layout = rosterRowLayout(viewport()->width(), m_demo);
    if (layout.financeActions) {
        // Every status fits whole, whatever the text size.
        const theme::WorkspaceTheme& t = theme::themeOf();
        // Walks the enum by number, so the statuses must run without gaps from 0 and credit must
        // stay the last; one added after it would not be measured. The width only grows: a
        // starting 110 with a widest badge of 128 becomes 128, and badges of 110 or less leave it
        // alone.
        for (int status = 0; status <= int(EntryPaymentStatus::credit); ++status) {
            const PaymentStatusBadgeLook look = paymentStatusBadgeLook(EntryPaymentStatus(status), t);
            layout.paymentWidth =
                std::max<qreal>(layout.paymentWidth, kit::iconStatusBadgeSize(look.label, look.icon).width());
        }
    }
    return layout;
}

QString RosterListView::partAt(const QPoint& point) const
{
    // The point is in viewport coordinates, as indexAt and visualRect expect. Empty space below
    // the rows gives an empty string, which activate ignores; a point on a row but on none of its
    // active buttons gives "open".
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return {};
    }
    const RosterRowLayout layout = rowLayout();
    const RosterRowParts parts = rosterRowParts(visualRect(index), layout);
    if (layout.financeActions && parts.paymentButton.contains(point)) {
        return QStringLiteral("payment");
    }
    if (layout.financeActions && parts.invoiceButton.contains(point)) {
        return QStringLiteral("invoice");
    }
    if (layout.menu && parts.trailing.contains(point)) {
        return QStringLiteral("menu");
    }
    return QStringLiteral("open");
}

void RosterListView::showRowMenu(const core::TournamentPlayer& player, const QPoint& globalPosition)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rosterRowMenu"));
    // Each call builds a new menu, so it must delete itself on closing or menus would pile up as
    // children of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(QStringLiteral("Actions for ") + player.name);
    for (const RosterMenuItem& item : rosterRowMenuItems()) {
        QAction* action = menu->addAction(item.label);
        action->setObjectName(QStringLiteral("roster-menu-") + item.value);
        // popup() returns at once, so the entry may be chosen long after this call. The lambda
        // therefore holds its own copies of the player and the value, and the connection ends with
        // the view.
        connect(action, &QAction::triggered, this, [this, player, value = item.value] {
            if (value == u"payment") {
                if (m_actions.payment) {
                    m_actions.payment(player);
                }
            } else if (m_actions.invoice) {
                m_actions.invoice(player);
            }
        });
    }
    menu->popup(globalPosition);
}

void RosterListView::activate(const QModelIndex& index, const QString& part, const QPoint& globalPosition)
{
    if (!index.isValid() || index.row() >= m_model->rows().size()) {
        return;
    }
    // A copy, not a reference: a callback may call setRows, which replaces the list while the
    // player is still in use.
    const core::TournamentPlayer player = m_model->rows()[index.row()].player;
    if (part == u"payment" && m_actions.payment) {
        m_actions.payment(player);
    } else if (part == u"invoice" && m_actions.invoice) {
        m_actions.invoice(player);
    } else if (part == u"menu") {
        showRowMenu(player, globalPosition);
    } else if (part == u"open" && m_actions.open) {
        m_actions.open(player);
    }
}

void RosterListView::mouseMoveEvent(QMouseEvent* event)
{
    const QString part = partAt(event->position().toPoint());
    viewport()->setCursor(part.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QListView::mouseMoveEvent(event);
}

void RosterListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes its own handling of the release first, before an action can open a
    // menu or replace the rows.
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    activate(indexAt(point), partAt(point), viewport()->mapToGlobal(point));
}

// The menu is not among these parts; the Menu key opens it instead.
QStringList RosterListView::keyboardParts() const
{
    if (rowLayout().financeActions) {
        return {QStringLiteral("open"), QStringLiteral("payment"), QStringLiteral("invoice")};
    }
    return {QStringLiteral("open")};
}

void RosterListView::keyPressEvent(QKeyEvent* event)
{
    const QStringList parts = keyboardParts();
    // The layout may have lost its finance buttons since the last key press, so a part that is
    // gone falls back to the row itself.
    if (!parts.contains(m_focusedPart)) {
        m_focusedPart = QStringLiteral("open");
    }
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && currentIndex().isValid()
        && parts.size() > 1) {
        const qsizetype at = parts.indexOf(m_focusedPart);
        // Left steps forward by one less than the count, which wraps without a negative remainder.
        // With three parts, Left from 0 gives (0 + 2) % 3 = 2, the invoice, and Right from 2 gives
        // 3 % 3 = 0, the row.
        const qsizetype step = event->key() == Qt::Key_Right ? 1 : parts.size() - 1;
        m_focusedPart = parts[(at + step) % parts.size()];
        viewport()->update(visualRect(currentIndex()));
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && currentIndex().isValid()) {
        // The row's centre matters only to a part that opens a menu; the callbacks receive no
        // position.
        activate(currentIndex(), m_focusedPart, viewport()->mapToGlobal(visualRect(currentIndex()).center()));
        return;
    }
    if (event->key() == Qt::Key_Menu && currentIndex().isValid() && rowLayout().menu) {
        activate(currentIndex(), QStringLiteral("menu"), viewport()->mapToGlobal(visualRect(currentIndex()).center()));
        return;
    }
    QListView::keyPressEvent(event);
}

void RosterListView::leaveEvent(QEvent* event)
{
    // Repaints the rows so that none keeps its hover look. update() only schedules the painting,
    // so it happens after the base handler has run.
    viewport()->update();
    QListView::leaveEvent(event);
}

bool RosterListView::viewportEvent(QEvent* event)
{
    // Tooltips are answered here in full and never reach the base class. Only the buttons have a
    // tip; over the rest of a row or empty space, a tip still showing is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString part = partAt(help->pos());
        if (index.isValid() && index.row() < m_model->rows().size()) {
            const core::TournamentPlayer& player = m_model->rows()[index.row()].player;
            QString tip;
            if (part == u"invoice") {
                tip = QStringLiteral("Create invoice for ") + player.name;
            } else if (part == u"menu") {
                tip = QStringLiteral("Actions for ") + player.name;
            } else if (part == u"payment") {
                tip = QStringLiteral("Entry payment");
            }
            if (!tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), tip, viewport());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QListView::viewportEvent(event);
}

} // namespace bv::players
