/*
 * Shows entrants and their fees in one painted list, as a table with columns or, when not a table,
 * as compact rows with a menu button. The model holds the rows, the delegate paints them, and the
 * list works out the geometry that painting, hit testing, tooltips and menus share. The buttons in
 * a row are not widgets but rectangles: a click or key is resolved to a part of the row, and
 * activate() turns that into a signal with the player's id or into a menu request. The list never
 * scrolls itself; it is as tall as its content, so a change of rows, layout or theme has to set
 * its height again.
 */
#include "screens/finance/finance_entrant_list.h"

#include "finance/money.h"
#include "screens/finance/finance_section_state.h"
#include "screens/players/payment_status_badge.h"
#include "shell/kit/badges.h"
#include "shell/kit/icons.h"
#include "shell/kit/list_row.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace bv::screens {
namespace {

constexpr qreal SidePadding = 12;
// Used by rowHeight() to reserve space and by the compact layout to place the name and the badge,
// so both follow a change here.
constexpr qreal VerticalPadding = 12;
// The sides of the click areas. The icons are painted inset, by 10 in the menu button and 8 in the
// invoice button, which leaves 20 pixels for either icon.
constexpr qreal MenuButtonSide = 40;
constexpr qreal InvoiceButtonSide = 36;

// Read from the theme at each call and not cached, so measuring and painting follow a theme change
// together.
QFont nameFont()
{
    QFont font = theme::themeOf().font(theme::TextRole::bodyMedium);
    font.setWeight(QFont::Medium);
    return font;
}

QFont smallFont()
{
    return theme::themeOf().font(theme::TextRole::bodySmall);
}

QFont amountFont(bool semiBold)
{
    QFont font = theme::themeOf().font(theme::TextRole::bodyMedium);
    if (semiBold) {
        font.setWeight(QFont::DemiBold);
    }
    return font;
}

// The text in at most maxLines lines of the width, the last cut with an ellipsis.
void drawWrapped(QPainter& p, const QRectF& box, const QString& text, const QFont& font, int maxLines)
{
    // QTextLayout only finds the line breaks here; each line is then drawn as plain text with the
    // painter's font, so the caller must have set that same font.
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    qreal y = box.top();
    for (int line = 0; line < maxLines; ++line) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid()) {
            break;
        }
        // The width decides where this line ends, so it must be set before the line's length is
        // read or the next line is created.
        textLine.setLineWidth(box.width());
        // The last permitted line takes the whole rest of the text and shortens it only if it does
        // not fit. With maxLines 1 the full text goes straight to the ellipsis step. Earlier lines
        // show just their own part, trimmed of the space at the break.
        const bool last = line == maxLines - 1;
        const QString rest = text.mid(textLine.textStart());
        const QString shown = last ? metrics.elidedText(rest, Qt::ElideRight, box.width())
                                   : text.mid(textLine.textStart(), textLine.textLength());
        p.drawText(
            QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, shown.trimmed());
        y += metrics.height();
    }
    layout.endLayout();
}

// Breaks the text as drawWrapped() does, so the height computed from it matches what is drawn. The
// result lies between 1 and maxLines, also for an empty text.
int lineCount(const QString& text, const QFont& font, qreal width, int maxLines)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    int lines = 0;
    while (lines < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return std::max(1, lines);
}

// The box shrinks by 1 on each side because a pen 2 wide reaches 1 pixel beyond its path; the ring
// thus stays inside the box. Saving and restoring keeps its pen and brush from leaking into later
// painting.
void paintFocus(QPainter& p, const QRectF& box)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(t.colors.ring, 2));
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), t.r(), t.r());
    p.restore();
}

} // namespace

// Keeps the view's current row where it can. If the keys are the same in the same order, as after
// a payment that only changes amounts, the rows are swapped in place and reported as changed. A
// different number, order or set of keys resets the model, and the view loses its current index.
void FinanceEntrantModel::setRows(QList<FinanceRow> rows)
{
    const bool sameEntrants =
        rows.size() == m_rows.size()
        && std::equal(
            rows.cbegin(), rows.cend(), m_rows.cbegin(), [](const auto& a, const auto& b) { return a.key == b.key; });
    if (sameEntrants) {
        m_rows = std::move(rows);
        // An empty list has no first or last index to report.
        if (!m_rows.isEmpty()) {
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        }
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int FinanceEntrantModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FinanceEntrantModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const FinanceRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.player.name;
    case Qt::AccessibleTextRole:
        // Uses the same label lookup as the painted badge, so a screen reader announces the status
        // that is shown.
        return row.player.name + QStringLiteral(", ")
               + players::paymentStatusBadgeLook(
                     row.standing.paymentStatus(), theme::themeOf(), QStringLiteral("Needs review"))
                     .label
               + QStringLiteral(", remaining ") + financeRemainingText(row.standing);
    case KeyRole:
        return row.key;
    case PlayerIdRole:
        return row.player.directoryId;
    case ClubRole:
        return row.player.club;
    case FeeTextRole:
        return financeFeeText(row.standing);
    case ReceivedTextRole:
        return finance::formatCents(row.standing.netPaid());
    case RemainingTextRole:
        return financeRemainingText(row.standing);
    case RemainingCaptionRole:
        // No caption becomes an empty string, so readers of this role need not tell the two apart.
        return financeRemainingCaption(row.standing).value_or(QString());
    case StatusRole:
        return int(row.standing.paymentStatus());
    case ActionLabelRole:
        return financeActionLabel(row.standing);
    default:
        return {};
    }
}

QHash<int, QByteArray> FinanceEntrantModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(PlayerIdRole, "playerId");
    names.insert(ClubRole, "club");
    names.insert(FeeTextRole, "fee");
    names.insert(ReceivedTextRole, "received");
    names.insert(RemainingTextRole, "remaining");
    names.insert(RemainingCaptionRole, "remainingCaption");
    names.insert(StatusRole, "status");
    names.insert(ActionLabelRole, "actionLabel");
    return names;
}

// Lays the columns out from the right edge with fixed widths, and the player column gets what
// remains. For a row from 0 to 900: actions 702 to 888, status 574 to 690, remaining 440 to 550,
// received 324 to 424, fee 208 to 308, player 12 to 192. In a demo there is no actions column and
// the player gains its 186 + 12 pixels.
FinanceColumns financeTableColumns(const QRectF& row, bool demo)
{
    FinanceColumns columns;
    qreal right = row.right() - SidePadding;
    // Cuts a box off the right end and moves the edge left past it and the gap on its left. The
    // calls below must therefore run from the rightmost column to the leftmost.
    const auto take = [&](qreal width, qreal gapBefore) {
        const QRectF box(right - width, row.top(), width, row.height());
        right -= width + gapBefore;
        return box;
    };
    if (!demo) {
        columns.actions = take(186, 12);
    }
    columns.status = take(116, 24);
    columns.remaining = take(110, 16);
    columns.received = take(100, 16);
    columns.fee = take(100, 16);
    const qreal left = row.left() + SidePadding;
    // In a row narrower than 720 pixels with actions, nothing is left for the player; the width
    // then stops at 0 instead of going negative.
    columns.player = QRectF(left, row.top(), std::max<qreal>(0, right - left), row.height());
    return columns;
}

FinanceRowDelegate::FinanceRowDelegate(FinanceEntrantList* list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

// The height is the same for every row, as the list's uniform item sizes require.
QSize FinanceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), m_list->rowHeight());
}

// Reads the row straight from the model instead of going through roles. The button rectangles come
// from rowParts(), the same function that resolves clicks, so what is painted is also what reacts.
void FinanceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = m_list->entrantModel();
    if (index.row() >= model->rows().size()) {
        return;
    }
    const FinanceRow& row = model->rows()[index.row()];
    const theme::WorkspaceTheme& t = theme::themeOf();
    const QRectF rect = option.rect;
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool last = index.row() == model->rowCount() - 1;
    painter->save();
    kit::ListRowOptions look;
    look.divider = !last;
    look.lastRow = last;
    // Demo rows do nothing when clicked, so they show no hover either.
    kit::paintListRow(*painter, rect, look, hovered && !m_list->isDemo(), false);

    const QString remaining = financeRemainingText(row.standing);
    const players::PaymentStatusBadgeLook badge =
        players::paymentStatusBadgeLook(row.standing.paymentStatus(), t, QStringLiteral("Needs review"));
    const QSize badgeSize = kit::iconStatusBadgeSize(badge.label, badge.icon);
    const FinanceRowParts parts = m_list->rowParts(option.rect);
    // The focus ring appears on the current row only while the list has keyboard focus.
    const bool current = m_list->hasFocus() && m_list->currentIndex() == index;
    const QColor muted = t.colors.mutedForeground;

    if (m_list->isTable()) {
        const FinanceColumns columns = financeTableColumns(rect, m_list->isDemo());
        painter->setPen(t.colors.foreground);
        const QFont name = nameFont();
        const QFontMetricsF nameMetrics(name);
        const QFontMetricsF smallMetrics(smallFont());
        const bool club = !row.player.club.isEmpty();
        // The cell holds at most two lines: the name and the club, or, without a club, a name
        // wrapped over two. rowHeight() reserves room for the taller of these.
        const int nameLines = club ? 1 : lineCount(row.player.name, name, columns.player.width(), 2);
        // The block is centred in the row. With a name line of 20 and a small line of 16, a name
        // with a club takes 20 + 16 + 2 = 38 and a name on two lines takes 40.
        const qreal blockHeight = nameLines * nameMetrics.height() + (club ? smallMetrics.height() + 2 : 0);
        qreal y = rect.center().y() - blockHeight / 2;
        painter->setFont(name);
        drawWrapped(*painter,
                    QRectF(columns.player.left(), y, columns.player.width(), nameLines * nameMetrics.height()),
                    row.player.name,
                    name,
                    nameLines);
        y += nameLines * nameMetrics.height() + 2;
        if (club) {
            painter->setFont(smallFont());
            painter->setPen(muted);
            drawWrapped(*painter,
                        QRectF(columns.player.left(), y, columns.player.width(), smallMetrics.height()),
                        row.player.club,
                        smallFont(),
                        1);
        }
        painter->setPen(t.colors.foreground);
        painter->setFont(amountFont(false));
        painter->drawText(columns.fee, Qt::AlignRight | Qt::AlignVCenter, financeFeeText(row.standing));
        painter->drawText(
            columns.received, Qt::AlignRight | Qt::AlignVCenter, finance::formatCents(row.standing.netPaid()));
        painter->setFont(amountFont(true));
        painter->drawText(columns.remaining, Qt::AlignRight | Qt::AlignVCenter, remaining);
        // A badge wider than the status column is narrowed to it, so it cannot run into the
        // actions.
        const QRectF badgeBox(columns.status.left(),
                              rect.center().y() - badgeSize.height() / 2.0,
                              std::min<qreal>(badgeSize.width(), columns.status.width()),
                              badgeSize.height());
        kit::paintIconStatusBadge(*painter, badgeBox, badge.label, badge.icon, badge.color, badge.filledIcon);
        if (!m_list->isDemo()) {
            painter->setFont(t.font(theme::TextRole::button));
            painter->setPen(t.colors.primary);
            painter->drawText(parts.action, Qt::AlignCenter, financeActionLabel(row.standing));
            kit::paintIcon(
                *painter, parts.invoice.adjusted(8, 8, -8, -8), QStringLiteral("receipt_long"), t.colors.foreground);
            if (current && m_list->focusedPart() == FinanceEntrantList::Part::action) {
                paintFocus(*painter, parts.action);
            } else if (current && m_list->focusedPart() == FinanceEntrantList::Part::invoice) {
                paintFocus(*painter, parts.invoice);
            }
        }
    } else {
        // The amount ends 4 pixels before the menu button, or at the side padding in a demo, which
        // has no button.
        const qreal right = m_list->isDemo() ? rect.right() - SidePadding : parts.menu.left() - 4;
        // Wide enough for the amount whatever the text size.
        const qreal amountWidth =
            std::max<qreal>(110, QFontMetricsF(amountFont(true)).horizontalAdvance(remaining) + 4);
        const QRectF amount(right - amountWidth, rect.top(), amountWidth, rect.height());
        const qreal left = rect.left() + SidePadding;
        // The name and badge get the width left of the amount, less a gap of 12. In a row from 0
        // to 360 the menu button starts at 312, the amount spans 198 to 308 at its minimum width,
        // and the text runs from 12 to 186.
        const QRectF text(left,
                          rect.top() + VerticalPadding,
                          std::max<qreal>(0, amount.left() - 12 - left),
                          rect.height() - 2 * VerticalPadding);
        const QFont name = nameFont();
        const QFontMetricsF nameMetrics(name);
        painter->setFont(name);
        painter->setPen(t.colors.foreground);
        drawWrapped(
            *painter, QRectF(text.left(), text.top(), text.width(), nameMetrics.height()), row.player.name, name, 1);
        // The badge sits on the bottom padding and the name at the top one. rowHeight() adds 6
        // pixels between the two, so they do not meet.
        const QRectF badgeBox(text.left(),
                              text.bottom() - badgeSize.height(),
                              std::min<qreal>(badgeSize.width(), text.width()),
                              badgeSize.height());
        kit::paintIconStatusBadge(*painter, badgeBox, badge.label, badge.icon, badge.color, badge.filledIcon);
        const std::optional<QString> caption = financeRemainingCaption(row.standing);
        const QFontMetricsF captionMetrics(smallFont());
        // Without a caption the height is 0 and the amount alone is centred; with one, the pair is
        // centred as a block.
        const qreal captionHeight = caption ? captionMetrics.height() : 0;
        const qreal amountHeight = QFontMetricsF(amountFont(true)).height();
        const qreal top = rect.center().y() - (amountHeight + captionHeight) / 2;
        painter->setFont(amountFont(true));
        painter->drawText(
            QRectF(amount.left(), top, amount.width(), amountHeight), Qt::AlignRight | Qt::AlignVCenter, remaining);
        if (caption) {
            painter->setFont(smallFont());
            painter->setPen(muted);
            painter->drawText(QRectF(amount.left(), top + amountHeight, amount.width(), captionHeight),
                              Qt::AlignRight | Qt::AlignVCenter,
                              *caption);
        }
        if (!m_list->isDemo()) {
            kit::paintIcon(
                *painter, parts.menu.adjusted(10, 10, -10, -10), QStringLiteral("more_vert"), t.colors.foreground);
            if (current && m_list->focusedPart() == FinanceEntrantList::Part::menu) {
                paintFocus(*painter, parts.menu);
            }
        }
    }
    if (m_list->isTable() && theme::themeOf().metrics.compactControls) {
        // The rows' outline, closed at the top by the header row: left, right and, under the last
        // row, the bottom with its rounded corners.
        const qreal r = t.r() > 2 ? t.r() + 2 : t.r();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(t.colors.border, 1));
        painter->setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the line, 1 pixel wide, on whole pixels, so it stays sharp.
        // The top is not moved, so the side lines of neighbouring rows join without a gap.
        const QRectF box = rect.adjusted(0.5, 0, -0.5, -0.5);
        // One open path: down the left side, around both lower corners and up the right side. Rows
        // above the last draw only the two sides.
        if (last) {
            QPainterPath outline;
            outline.moveTo(box.topLeft());
            outline.lineTo(box.left(), box.bottom() - r);
            outline.quadTo(box.bottomLeft(), QPointF(box.left() + r, box.bottom()));
            outline.lineTo(box.right() - r, box.bottom());
            outline.quadTo(box.bottomRight(), QPointF(box.right(), box.bottom() - r));
            outline.lineTo(box.topRight());
            painter->drawPath(outline);
        } else {
            painter->drawLine(box.topLeft(), box.bottomLeft());
            painter->drawLine(box.topRight(), box.bottomRight());
        }
    }
    // Painted last, so the ring lies over the outline and the row's content.
    if (current && m_list->focusedPart() == FinanceEntrantList::Part::row) {
        paintFocus(*painter, rect.adjusted(2, 2, -2, -2));
    }
    painter->restore();
}

FinanceEntrantList::FinanceEntrantList(QWidget* parent)
    : QListView(parent)
    , m_model(new FinanceEntrantModel(this))
    , m_delegate(new FinanceRowDelegate(this))
{
    setObjectName(QStringLiteral("finance-entrants"));
    setAccessibleName(QStringLiteral("Entrants"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Lets the view measure a single row for all, which holds because rowHeight() does not look at
    // the row's data.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events arrive only while a button is held, and the pointer would not
    // change over a row.
    setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    // The rows are as tall as the text size of the theme makes them.
    theme::followTheme(this, [this] {
        // New fonts change the row height, so the view must lay its items out again in addition to
        // repainting.
        scheduleDelayedItemsLayout();
        setFixedHeight(contentHeight());
        viewport()->update();
    });
}

void FinanceEntrantList::setRows(QList<FinanceRow> rows)
{
    m_model->setRows(std::move(rows));
    // The model has to be filled first, since the height is counted from its rows.
    setFixedHeight(contentHeight());
    // After a reset there is no current row; choosing the first lets the keyboard work at once. A
    // current row that survived an in-place update is left alone.
    if (!currentIndex().isValid() && m_model->rowCount() > 0) {
        setCurrentIndex(m_model->index(0));
    }
}

void FinanceEntrantList::setPresentation(bool table, bool demo)
{
    if (table == m_table && demo == m_demo) {
        return;
    }
    m_table = table;
    m_demo = demo;
    // The focused part may not exist in the new layout. If the menu button had the focus and the
    // list becomes a table, the focus falls back to the row.
    if (!keyboardParts().contains(m_part)) {
        m_part = Part::row;
    }
    // Every row changes its height at once.
    scheduleDelayedItemsLayout();
    setFixedHeight(contentHeight());
    viewport()->update();
}

int FinanceEntrantList::rowHeight() const
{
    const QFontMetricsF name(nameFont());
    const QFontMetricsF small(smallFont());
    if (m_table) {
        // Rounded up so that no fraction of a text line is cut. With a name line of 20 and a small
        // line of 16 this is 24 + max(40, 38) = 64, above the minimum of 56.
        return int(std::ceil(std::max<qreal>(
            56, 2 * VerticalPadding + std::max(2 * name.height(), name.height() + small.height() + 2))));
    }
    // Measured on one sample badge rather than each row's own, because the height must be the same
    // for all rows. A badge 24 high and a name line of 20 give 24 + 20 + 6 + 24 = 74.
    const qreal badge = kit::iconStatusBadgeSize(QStringLiteral("Needs review"), QStringLiteral("error")).height();
    return int(std::ceil(std::max<qreal>(64, 2 * VerticalPadding + name.height() + 6 + badge)));
}

int FinanceEntrantList::contentHeight() const
{
    return m_model->rowCount() * rowHeight();
}

// Gives the clickable rectangles of a row in the coordinates of the rectangle passed in. Parts
// that the current layout lacks stay empty; an empty rectangle contains no point, so callers can
// test each part without asking for the layout. In a demo all of them are empty.
FinanceRowParts FinanceEntrantList::rowParts(const QRect& row) const
{
    FinanceRowParts parts;
    if (m_demo) {
        return parts;
    }
    const QRectF rect(row);
    const qreal mid = rect.center().y();
    if (m_table) {
        const FinanceColumns columns = financeTableColumns(rect, false);
        // The invoice button takes the right end of the actions column and the action gets the
        // rest less a gap of 4. With actions from 702 to 888 the invoice spans 852 to 888 and the
        // action 702 to 848.
        parts.invoice = QRectF(columns.actions.right() - InvoiceButtonSide,
                               mid - InvoiceButtonSide / 2,
                               InvoiceButtonSide,
                               InvoiceButtonSide);
        parts.action = QRectF(columns.actions.left(), mid - 18, columns.actions.width() - InvoiceButtonSide - 4, 36);
    } else {
        // The button reaches 4 pixels into the side padding: in a row that ends at 360 it spans
        // 312 to 352.
        parts.menu = QRectF(
            rect.right() - SidePadding + 4 - MenuButtonSide, mid - MenuButtonSide / 2, MenuButtonSide, MenuButtonSide);
    }
    return parts;
}

// Takes a point in viewport coordinates. The result is empty outside the rows and "row" for a
// place in a row that is on no button; mouseReleaseEvent() depends on these exact strings.
QString FinanceEntrantList::partAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return {};
    }
    const FinanceRowParts parts = rowParts(visualRect(index));
    if (parts.action.contains(point)) {
        return QStringLiteral("action");
    }
    if (parts.invoice.contains(point)) {
        return QStringLiteral("invoice");
    }
    if (parts.menu.contains(point)) {
        return QStringLiteral("menu");
    }
    return QStringLiteral("row");
}

// The order is the one in which Left and Right walk through the parts. The row itself is part of
// it in each layout.
QList<FinanceEntrantList::Part> FinanceEntrantList::keyboardParts() const
{
    if (m_demo) {
        return {Part::row};
    }
    return m_table ? QList<Part>{Part::row, Part::action, Part::invoice} : QList<Part>{Part::row, Part::menu};
}

// The single way from a click or key to an action. Clicking the row does the same as its action
// button: both ask for a payment. Demo lists and rows out of range are ignored.
void FinanceEntrantList::activate(int row, Part part)
{
    if (m_demo || row < 0 || row >= m_model->rows().size()) {
        return;
    }
    // A copy, because a receiver of the signal may set new rows and so invalidate a reference into
    // the old ones.
    const QString playerId = m_model->rows()[row].player.directoryId;
    switch (part) {
    case Part::row:
    case Part::action:
        emit paymentRequested(playerId);
        break;
    case Part::invoice:
        emit invoiceRequested(playerId);
        break;
    case Part::menu:
        openMenu(row);
        break;
    }
}

void FinanceEntrantList::openMenu(int row)
{
    const QRect rect = visualRect(m_model->index(row));
    const FinanceRowParts parts = rowParts(rect);
    // In the compact layout the menu opens under the left corner of its button. A table has no
    // such button and reaches this through the keyboard, so the menu opens at the middle of the
    // row.
    const QPoint anchor = m_table || parts.menu.isEmpty() ? rect.center() : parts.menu.bottomLeft().toPoint();
    emit menuRequested(row, viewport()->mapToGlobal(anchor));
}

void FinanceEntrantList::mouseMoveEvent(QMouseEvent* event)
{
    const QString part = partAt(event->position().toPoint());
    // The hand shows over the whole row, not just the buttons, since a click anywhere in it acts.
    viewport()->setCursor(part.isEmpty() || m_demo ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QListView::mouseMoveEvent(event);
}

void FinanceEntrantList::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    const QString part = partAt(point);
    if (!index.isValid() || part.isEmpty()) {
        return;
    }
    // Anything that is not one of the three buttons counts as the row.
    const Part chosen = part == u"action"    ? Part::action
                        : part == u"invoice" ? Part::invoice
                        : part == u"menu"    ? Part::menu
                                             : Part::row;
    activate(index.row(), chosen);
}

// Left and Right choose a part of the current row, and Enter or Space activates it. Up, Down and
// other keys go to the base class. m_part does not change with the row, so moving down from an
// invoice button lands on the next row's invoice button.
void FinanceEntrantList::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    const QList<Part> parts = keyboardParts();
    const qsizetype at = parts.indexOf(m_part);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (current.isValid() && parts.size() > 1) {
            // Left adds the count less one instead of subtracting, which keeps the sum from going
            // negative. In a table with three parts, Left from the row gives (0 + 2) % 3 = 2, the
            // invoice, and Right from there gives (2 + 1) % 3 = 0, the row again.
            const qsizetype step = event->key() == Qt::Key_Right ? 1 : parts.size() - 1;
            m_part = parts[(at + step) % parts.size()];
            viewport()->update(visualRect(current));
        }
        // Returns even if nothing moved, so the base class does not act on these keys as well.
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current.isValid()) {
            activate(current.row(), m_part);
        }
        return;
    case Qt::Key_Menu:
        if (current.isValid() && !m_demo) {
            openMenu(current.row());
        }
        return;
    case Qt::Key_F10:
        // Shift+F10 does the same as the Menu key; F10 without Shift goes on to the base class.
        if (event->modifiers().testFlag(Qt::ShiftModifier) && current.isValid() && !m_demo) {
            openMenu(current.row());
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void FinanceEntrantList::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    // The ring is drawn only with focus, so the row must be repainted when the focus leaves.
    viewport()->update();
}

void FinanceEntrantList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // The section scrolls, not the list: it keeps the current row in view.
    if (current.isValid() && hasFocus()) {
        emit currentRowMoved(visualRect(current));
    }
}

// Offers tooltips for the two buttons that show just an icon; the action button already carries
// its text.
bool FinanceEntrantList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString part = partAt(help->pos());
        if (index.isValid() && index.row() < m_model->rows().size()) {
            const QString name = m_model->rows()[index.row()].player.name;
            QString tip;
            if (part == u"invoice") {
                tip = QStringLiteral("Create invoice for ") + name;
            } else if (part == u"menu") {
                tip = QStringLiteral("Actions for ") + name;
            }
            if (!tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), tip, viewport());
                return true;
            }
        }
        // Elsewhere an earlier tooltip is removed. Returning true ends the handling here, so the
        // base class does not look for a tooltip of its own.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QListView::viewportEvent(event);
}

} // namespace bv::screens
