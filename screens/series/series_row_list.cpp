/*
 * Draws and operates a flat list of rows that is always as tall as its content and leaves
 * scrolling to the page around it. setRows() hands the data to the model, whose signals make the
 * view fit its height again; the delegate reads each row back through the model's roles and paints
 * it. Painting, hovering, clicking and tooltips all take the action button's place from
 * actionRect(), so they agree on where it is. Mouse and keyboard input both end in tapRow() or
 * triggerAction(), which check the row and emit its key.
 */
#include "screens/series/series_row_list.h"

#include "screens/common/federation_flag.h"
#include "screens/series/series_widgets.h"
#include "shell/kit/badges.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/list_row.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QtMath>

namespace bv::series {
namespace {

using theme::themeOf;

// Measures shared by painting and hit testing: the padding at both ends of a row, the square of
// the action button, and the widths kept for the chevron and the leading text.
constexpr qreal Side = 16;
constexpr qreal ActionSide = 32;
constexpr qreal ChevronWidth = 20;
constexpr qreal RankWidth = 36;

// Bold and normal titles differ in weight only; rowHeight() measures the normal one for both.
QFont titleFont(const theme::WorkspaceTheme& t, bool bold)
{
    theme::TextStyle style = t.textStyle(theme::TextRole::bodyMedium);
    style.weight = bold ? 600 : 500;
    return t.font(style);
}

QFont smallFont(const theme::WorkspaceTheme& t)
{
    return t.font(theme::TextRole::bodySmall);
}

QFont trailingFont(const theme::WorkspaceTheme& t)
{
    theme::TextStyle style = t.textStyle(theme::TextRole::bodyMedium);
    style.weight = 700;
    return t.font(style);
}

} // namespace

// Turns the old rows into the new ones by position and not by key: cut the tail, overwrite what
// differs, append the rest. Deleting the first of three rows thus removes the third and rewrites
// the other two. Without a model reset the view keeps its current row.
void SeriesRowModel::setRows(QList<SeriesRow> rows)
{
    const int before = static_cast<int>(m_rows.size());
    const int after = static_cast<int>(rows.size());
    if (after < before) {
        // The range is inclusive: going from 5 rows to 3 removes rows 3 to 4. The rows may change
        // only between the begin and end calls, or the view's indexes would no longer match.
        beginRemoveRows({}, after, before - 1);
        m_rows.resize(after);
        endRemoveRows();
    }
    int firstChanged = -1;
    int lastChanged = -1;
    const int kept = std::min(before, after);
    for (int i = 0; i < kept; ++i) {
        // Equal rows are skipped, so setting the same rows again emits nothing and causes no
        // repaint.
        if (!(m_rows[i] == rows[i])) {
            m_rows[i] = rows[i];
            firstChanged = firstChanged < 0 ? i : firstChanged;
            lastChanged = i;
        }
    }
    if (firstChanged >= 0) {
        // One signal spans the first to the last changed row and may include unchanged rows
        // between them.
        emit dataChanged(index(firstChanged), index(lastChanged));
    }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        for (int i = before; i < after; ++i) {
            m_rows.append(rows[i]);
        }
        endInsertRows();
    }
}

int SeriesRowModel::rowOf(const QString& key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].key == key) {
            return i;
        }
    }
    return -1;
}

int SeriesRowModel::rowCount(const QModelIndex& parent) const
{
    // A list has no children, so a valid parent, which would be one of its rows, has none.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant SeriesRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size()) {
        return {};
    }
    const SeriesRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole: {
        // The parts follow the order of the row from its start to its end. Empty ones are dropped
        // so that the joined text has no stray commas.
        QStringList parts{row.leadingText, row.overline, row.title, row.badge, row.subtitle, row.trailingText};
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    }
    case Qt::ToolTipRole:
        return row.actionTip.isEmpty() ? QVariant() : QVariant(row.actionTip);
    case KeyRole:
        return row.key;
    case OverlineRole:
        return row.overline;
    case TitleBoldRole:
        return row.titleBold;
    case SubtitleRole:
        return row.subtitle;
    case BadgeRole:
        return row.badge;
    case BadgeInkRole:
        return int(row.badgeInk);
    case BadgeIconRole:
        return row.badgeIcon;
    case IconRole:
        return row.icon;
    case IconInkRole:
        return int(row.iconInk);
    case LeadingTextRole:
        return row.leadingText;
    case LeadingInkRole:
        return int(row.leadingInk);
    case FederationRole:
        return row.federation;
    case TrailingTextRole:
        return row.trailingText;
    case ActionIconRole:
        return row.actionIcon;
    case ActionTipRole:
        return row.actionTip;
    case ActionEnabledRole:
        return row.actionEnabled;
    case ChevronRole:
        return row.chevron;
    case TintedRole:
        return row.tinted;
    case TappableRole:
        return row.tappable;
    default:
        return {};
    }
}

QHash<int, QByteArray> SeriesRowModel::roleNames() const
{
    // Starts from the base names, so the standard roles keep theirs. Roles without a name here are
    // still read by number, as the delegate does.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(TitleBoldRole, "titleBold");
    names.insert(SubtitleRole, "subtitle");
    names.insert(BadgeRole, "badge");
    names.insert(TrailingTextRole, "trailingText");
    names.insert(ActionTipRole, "actionTip");
    names.insert(TappableRole, "tappable");
    return names;
}

SeriesRowDelegate::SeriesRowDelegate(SeriesRowList* view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

// Adds up the lines that paint() draws, with the same gaps: 2 below the overline and 4 above the
// third line. Change them in both places, or the text no longer fits the row.
int SeriesRowDelegate::rowHeight(const QModelIndex& index)
{
    const theme::WorkspaceTheme& t = themeOf();
    const bool cc = t.metrics.compactControls;
    const qreal padding = kit::listRowVerticalPadding(10, cc, t.e());
    qreal height = QFontMetricsF(titleFont(t, false)).height();
    const qreal small = QFontMetricsF(smallFont(t)).height();
    if (!index.data(SeriesRowModel::OverlineRole).toString().isEmpty()) {
        height += small + 2;
    }
    const bool badge = !index.data(SeriesRowModel::BadgeRole).toString().isEmpty();
    if (badge || !index.data(SeriesRowModel::SubtitleRole).toString().isEmpty()) {
        // The third line is as tall as the larger of badge and subtitle. The badge is measured
        // with a sample letter, as only its height matters here.
        height += std::max<qreal>(small, badge ? kit::iconStatusBadgeSize(QStringLiteral("X")).height() : 0) + 4;
    }
    // Rounded up, since rounding down could cut a fraction of a pixel off the text.
    return qCeil(std::max<qreal>(height + 2 * padding, kit::listRowMinHeight(48, cc)));
}

QSize SeriesRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(option.rect.width(), rowHeight(index));
}

// Gives the square of the action button in the coordinates of the row passed in. Without an action
// icon it is empty and contains no point, so each hit test falls through to the row itself.
QRectF SeriesRowDelegate::actionRect(const QRectF& row, const QModelIndex& index)
{
    if (index.data(SeriesRowModel::ActionIconRole).toString().isEmpty()) {
        return {};
    }
    // The square reaches 6 px into the side padding because its icon is drawn 7 px inside it. In a
    // row from 0 to 400 it spans 358 to 390 and the icon ends at 383, close to the padding's edge
    // at 384. A chevron moves the square 24 px to the left.
    qreal right = row.right() - Side + 6;
    if (index.data(SeriesRowModel::ChevronRole).toBool()) {
        right -= ChevronWidth + 4;
    }
    return QRectF(right - ActionSide, row.center().y() - ActionSide / 2, ActionSide, ActionSide);
}

void SeriesRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = themeOf();
    const QRectF rect = option.rect;
    const bool tappable = index.data(SeriesRowModel::TappableRole).toBool();
    const bool hovered = m_view->hoveredRow() == index.row();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.data(SeriesRowModel::TintedRole).toBool()) {
        painter->fillRect(rect, theme::withAlpha(t.colors.primary, 0.055));
    }
    kit::ListRowOptions look;
    look.divider = true;
    // The row lights up only where a click would tap it: not while the pointer is over the action,
    // which has a highlight of its own, and not when it is not tappable.
    kit::paintListRow(*painter, rect, look, hovered && tappable && !m_view->isActionHovered(), false);

    // From here on left and right close in on each other: each element drawn takes its width and
    // gap off one side, and the text column gets what remains.
    qreal left = rect.left() + Side;
    qreal right = rect.right() - Side;
    // The leading element.
    const QString leadingText = index.data(SeriesRowModel::LeadingTextRole).toString();
    const QString icon = index.data(SeriesRowModel::IconRole).toString();
    const QString federation = index.data(SeriesRowModel::FederationRole).toString();
    // Only one leading element is drawn: the text wins over the icon, and the icon over the flag.
    if (!leadingText.isEmpty()) {
        theme::TextStyle style = t.textStyle(theme::TextRole::bodyMedium);
        style.weight = 700;
        painter->setFont(t.font(style));
        painter->setPen(inkColor(t, RowInk(index.data(SeriesRowModel::LeadingInkRole).toInt())));
        painter->drawText(
            QRectF(left, rect.top(), RankWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, leadingText);
        left += RankWidth + 4;
    } else if (!icon.isEmpty()) {
        kit::paintIcon(*painter,
                       QRectF(left, rect.center().y() - 10, 20, 20),
                       icon,
                       inkColor(t, RowInk(index.data(SeriesRowModel::IconInkRole).toInt())));
        left += 20 + 12;
    } else if (!federation.isEmpty()) {
        screens::paintFederationFlag(*painter, QRectF(left, rect.center().y() - 7.5, 20, 15), federation);
        left += 20 + 10;
    }
    // The trailing elements, from the end.
    if (index.data(SeriesRowModel::ChevronRole).toBool()) {
        kit::paintIcon(*painter,
                       QRectF(right - ChevronWidth, rect.center().y() - 10, 20, 20),
                       QStringLiteral("chevron_right"),
                       t.colors.mutedForeground);
        right -= ChevronWidth + 4;
    }
    const QRectF action = actionRect(rect, index);
    if (!action.isEmpty()) {
        // A disabled list greys out its actions too, which matches triggerAction() refusing them.
        const bool enabled = index.data(SeriesRowModel::ActionEnabledRole).toBool() && m_view->isEnabled();
        if (enabled && hovered && m_view->isActionHovered()) {
            QPainterPath circle;
            circle.addEllipse(action);
            painter->fillPath(circle, t.hoverFill());
        }
        const QColor ink = enabled ? t.colors.mutedForeground : t.disabled(t.colors.mutedForeground);
        kit::paintIcon(
            *painter, action.adjusted(7, 7, -7, -7), index.data(SeriesRowModel::ActionIconRole).toString(), ink);
        // Set from the square itself, so the space already taken by the chevron is included.
        right = action.left() - 4;
    }
    const QString trailing = index.data(SeriesRowModel::TrailingTextRole).toString();
    if (!trailing.isEmpty()) {
        const QFont font = trailingFont(t);
        painter->setFont(font);
        painter->setPen(t.colors.foreground);
        const qreal width = QFontMetricsF(font).horizontalAdvance(trailing) + 2;
        painter->drawText(
            QRectF(right - width, rect.top(), width, rect.height()), Qt::AlignRight | Qt::AlignVCenter, trailing);
        right -= width + 12;
    }

    // The text column.
    const qreal width = std::max<qreal>(0, right - left);
    const QFont title = titleFont(t, index.data(SeriesRowModel::TitleBoldRole).toBool());
    const QFont small = smallFont(t);
    const qreal titleHeight = QFontMetricsF(title).height();
    const qreal smallHeight = QFontMetricsF(small).height();
    const QString overline = index.data(SeriesRowModel::OverlineRole).toString();
    const QString subtitle = index.data(SeriesRowModel::SubtitleRole).toString();
    const QString badge = index.data(SeriesRowModel::BadgeRole).toString();
    const qreal badgeHeight = badge.isEmpty() ? 0 : kit::iconStatusBadgeSize(badge).height();
    const qreal lineThree = (badge.isEmpty() && subtitle.isEmpty()) ? 0 : std::max(smallHeight, badgeHeight) + 4;
    const qreal total = (overline.isEmpty() ? 0 : smallHeight + 2) + titleHeight + lineThree;
    // Centres the block of lines. With a title of 20 and a badge of 22 the third line counts 26
    // with its gap and the total is 46: the title starts 23 above the centre, and the badge covers
    // 1 to 23 below it.
    qreal y = rect.center().y() - total / 2;
    if (!overline.isEmpty()) {
        painter->setFont(small);
        painter->setPen(t.colors.mutedForeground);
        painter->drawText(QRectF(left, y, width, smallHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(small).elidedText(overline, Qt::ElideRight, width));
        y += smallHeight + 2;
    }
    painter->setFont(title);
    painter->setPen(t.colors.foreground);
    painter->drawText(QRectF(left, y, width, titleHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(title).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    y += titleHeight + 4;
    if (lineThree > 0) {
        qreal x = left;
        const qreal lineHeight = lineThree - 4;
        if (!badge.isEmpty()) {
            const QSize size = kit::iconStatusBadgeSize(badge, index.data(SeriesRowModel::BadgeIconRole).toString());
            const RowInk ink = RowInk(index.data(SeriesRowModel::BadgeInkRole).toInt());
            std::optional<QColor> color;
            // The foreground ink stands for no colour of its own: the optional stays empty and the
            // badge painter is left to choose.
            if (ink != RowInk::foreground) {
                color = inkColor(t, ink);
            }
            // A badge is drawn whole or not at all. When it does not fit, x stays where it is and
            // the subtitle takes the whole line.
            if (x + size.width() <= left + width) {
                kit::paintIconStatusBadge(*painter,
                                          QRectF(x, y + (lineHeight - size.height()) / 2, size.width(), size.height()),
                                          badge,
                                          index.data(SeriesRowModel::BadgeIconRole).toString(),
                                          color);
                x += size.width() + 8;
            }
        }
        if (!subtitle.isEmpty()) {
            painter->setFont(small);
            painter->setPen(t.colors.mutedForeground);
            const qreal rest = std::max<qreal>(0, left + width - x);
            painter->drawText(QRectF(x, y, rest, lineHeight),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetricsF(small).elidedText(subtitle, Qt::ElideRight, rest));
        }
    }
    // Painted last so that nothing in the row covers it, and only with keyboard focus, as the list
    // shows no selection.
    if (m_view->hasFocus() && m_view->currentIndex() == index) {
        theme::paintFocusRing(*painter,
                              rect.adjusted(3, 3, -3, -3),
                              t.r(),
                              t.buttonFocusRing(theme::ButtonKind::ghost, {.focused = true}));
    }
    painter->restore();
}

SeriesRowList::SeriesRowList(const QString& key, QWidget* parent)
    : QListView(parent)
    , m_model(new SeriesRowModel(this))
{
    setObjectName(key);
    setModel(m_model);
    setItemDelegate(new SeriesRowDelegate(this));
    // One height stands for every row, both for the view and in sizeHint(), which measures the
    // first. The rows of a list should therefore have the same lines, or a taller one would be
    // cut.
    setUniformItemSizes(true);
    // Without tracking, move events come only while a button is held, and the hover effects would
    // not follow the pointer.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // Both bars stay off because the list is always at full height; the page's scroll area does
    // the scrolling.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The rows paint their own dividers on the card: no frame and no fill of the list itself.
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    setAttribute(Qt::WA_Hover);
    // The height depends on the number of rows and on the lines of the first one, so changed data
    // counts as much as added or removed rows.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &SeriesRowList::fitHeight);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &SeriesRowList::fitHeight);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &SeriesRowList::fitHeight);
    fitHeight();
}

void SeriesRowList::setRows(QList<SeriesRow> rows)
{
    m_model->setRows(std::move(rows));
    // Gives the keyboard a starting row when there is none; a current row that survived the update
    // is kept.
    if (!currentIndex().isValid() && m_model->rowCount() > 0) {
        setCurrentIndex(m_model->index(0));
    }
}

QSize SeriesRowList::sizeHint() const
{
    const int rows = m_model->rowCount();
    // Five rows of 60 px ask for 300 px, and an empty list for none.
    const int height = rows == 0 ? 0 : rows * SeriesRowDelegate::rowHeight(m_model->index(0));
    return QSize(320, height);
}

QSize SeriesRowList::minimumSizeHint() const
{
    // The width may shrink to nothing, since the texts are elided, but the height may not, as
    // there is no scroll bar to reach hidden rows.
    return QSize(0, sizeHint().height());
}

// Applies the content height as a fixed one and tells the surrounding layout. It must run whenever
// rows or fonts change, or rows would be cut off or leave a gap.
void SeriesRowList::fitHeight()
{
    setFixedHeight(sizeHint().height());
    // Without focusable rows the list is no stop of the tab chain.
    setFocusPolicy(m_model->rowCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    updateGeometry();
    viewport()->update();
}

// Takes any number, including the -1 that stands for no row, and does nothing for a row that
// cannot be tapped.
void SeriesRowList::tapRow(int row)
{
    if (row < 0 || row >= m_model->rowCount() || !m_model->rows()[row].tappable) {
        return;
    }
    emit rowTapped(m_model->rows()[row].key);
}

// The common end of click, key and context menu, so the conditions for an action stand only here.
// The signal carries the lower left corner of the button in screen coordinates, a place where a
// menu can open.
void SeriesRowList::triggerAction(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const SeriesRow& data = m_model->rows()[row];
    if (data.actionIcon.isEmpty() || !data.actionEnabled || !isEnabled()) {
        return;
    }
    const QRectF action = SeriesRowDelegate::actionRect(visualRect(m_model->index(row)), m_model->index(row));
    emit actionTriggered(data.key, viewport()->mapToGlobal(action.bottomLeft().toPoint()));
}

void SeriesRowList::setHovered(int row, bool action)
{
    // Mouse moves arrive in great number; only a change of the row or of the part under the
    // pointer sets the cursor and repaints.
    if (row != m_hovered || action != m_actionHovered) {
        m_hovered = row;
        m_actionHovered = action;
        // The test of row comes first because -1 must not be used to look up a row.
        viewport()->setCursor(row >= 0 && (action || m_model->rows()[row].tappable) ? Qt::PointingHandCursor
                                                                                    : Qt::ArrowCursor);
        viewport()->update();
    }
}

void SeriesRowList::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool action =
        index.isValid() && SeriesRowDelegate::actionRect(visualRect(index), index).contains(event->position());
    setHovered(index.isValid() ? index.row() : -1, action);
    QListView::mouseMoveEvent(event);
}

void SeriesRowList::mousePressEvent(QMouseEvent* event)
{
    // Remembers the row for the release, and only for the left button. The event is not passed to
    // QListView, so its own selection and drag handling does not start.
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressed = index.isValid() && event->button() == Qt::LeftButton ? index.row() : -1;
    if (index.isValid()) {
        setCurrentIndex(index);
    }
    event->accept();
}

void SeriesRowList::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The mark is taken and cleared before the checks, so an ignored release does not leave it
    // behind for a later one.
    const int pressed = m_pressed;
    m_pressed = -1;
    // A press on one row that ends on another does nothing, which lets the user drag away to
    // cancel.
    if (!index.isValid() || index.row() != pressed || event->button() != Qt::LeftButton) {
        return;
    }
    // The place of the release decides between action and tap.
    if (SeriesRowDelegate::actionRect(visualRect(index), index).contains(event->position())) {
        triggerAction(index.row());
    } else {
        tapRow(index.row());
    }
    event->accept();
}

// Qt sends this in place of the second press. Swallowing it leaves m_pressed at -1, so the second
// release does nothing and a double click taps a row once.
void SeriesRowList::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void SeriesRowList::keyPressEvent(QKeyEvent* event)
{
    // Without a current row the number is -1, which both tapRow() and triggerAction() ignore.
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        tapRow(row);
        event->accept();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Menu:
        triggerAction(row);
        event->accept();
        return;
    case Qt::Key_F10:
        // Shift+F10 is the usual key for a context menu; F10 alone goes on to the base class.
        if (event->modifiers() & Qt::ShiftModifier) {
            triggerAction(row);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End: {
        // The base class moves the current row first, so the code below already sees the new one.
        QListView::keyPressEvent(event);
        // The rows stand in the page's own scrolling: keep the current one in sight there.
        if (currentIndex().isValid()) {
            const QRect area = visualRect(currentIndex());
            // Looks for the nearest scroll area around the list and stops there, leaving any outer
            // ones alone.
            for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
                if (auto* scroll = qobject_cast<QAbstractScrollArea*>(w)) {
                    if (auto* inner = scroll->viewport(); inner && inner->isAncestorOf(this)) {
                        const QPoint top = viewport()->mapTo(inner, area.topLeft());
                        QScrollBar* bar = scroll->verticalScrollBar();
                        if (top.y() < 0) {
                            // Scrolls just far enough to show the row with 8 px to spare: a row
                            // starting at -20 moves the bar back by 28.
                            bar->setValue(bar->value() + top.y() - 8);
                        } else if (top.y() + area.height() > inner->height()) {
                            // The same at the lower edge: in a view 400 px high, a row of 60
                            // starting at 390 ends 50 too low and moves the bar on by 58.
                            bar->setValue(bar->value() + top.y() + area.height() - inner->height() + 8);
                        }
                    }
                    break;
                }
            }
        }
        // The focus ring is painted by the delegate, so both the old and the new row have to be
        // drawn again.
        viewport()->update();
        return;
    }
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void SeriesRowList::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click acts on the row under the pointer, while a request from the keyboard acts on
    // the current row.
    const QModelIndex index =
        event->reason() == QContextMenuEvent::Mouse ? indexAt(viewport()->mapFrom(this, event->pos())) : currentIndex();
    if (index.isValid()) {
        triggerAction(index.row());
    }
    event->accept();
}

void SeriesRowList::leaveEvent(QEvent* event)
{
    setHovered(-1, false);
    QListView::leaveEvent(event);
}

bool SeriesRowList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // The tip belongs to the action button alone. The event ends here, as the base class would
        // show the model's tooltip over the whole row.
        if (index.isValid() && SeriesRowDelegate::actionRect(visualRect(index), index).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), index.data(SeriesRowModel::ActionTipRole).toString(), viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QListView::viewportEvent(event);
}

void SeriesRowList::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        // Row heights follow the fonts.
        scheduleDelayedItemsLayout();
        fitHeight();
    }
    QListView::changeEvent(event);
}

void SeriesRowList::focusInEvent(QFocusEvent* event)
{
    // Chosen before the base class handles the focus, so the ring and the keys have a row to work
    // on at once.
    if (!currentIndex().isValid() && m_model->rowCount() > 0) {
        setCurrentIndex(m_model->index(0));
    }
    QListView::focusInEvent(event);
    viewport()->update();
}

} // namespace bv::series
