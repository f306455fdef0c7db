/*
 * Shows the month model as a table, paints the tournament bars across its cells and turns clicks
 * and keys into dayChosen. A model reset, a resize, a theme change or new display settings lead to
 * relayout, which sets the column widths and row heights; painting, hit testing and the weekday
 * header then read those sizes back. User input moves the current cell but leaves the selection
 * alone, which changes through setSelectedDay. The header keeps no geometry of its own and has to
 * share a window with the view.
 */
#include "screens/calendar/calendar_month_view.h"

#include "screens/calendar/calendar_month_model.h"
#include "screens/tournaments/tournament_status.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace bv::screens {
namespace {

constexpr int WeekColumnWidth = 36;

// Splits the length into n parts that differ by at most one pixel.
int share(int length, int n, int i)
{
    // The first length % n parts take the spare pixels: 703 over 7 gives three parts of 101 and
    // four of 100, so no gap is left at the edge.
    return length / n + (i < length % n ? 1 : 0);
}

} // namespace

CalendarMonthView::CalendarMonthView(QWidget* parent)
    : QTableView(parent)
    , m_model(new CalendarMonthModel(this))
{
    setModel(m_model);
    setItemDelegate(new CalendarDayDelegate(*this, this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Without this the style's minimum would widen narrow sections, and the sizes set in relayout
    // would no longer add up to the viewport.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next widget; the arrow keys still move between days.
    setTabKeyNavigation(false);
    // Move events must arrive without a pressed button, as the tip delay and the cursor shape
    // depend on them.
    setMouseTracking(true);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setAutoScroll(false);
    m_tipTimer.setSingleShot(true);
    m_tipTimer.setInterval(500);
    connect(&m_tipTimer, &QTimer::timeout, this, &CalendarMonthView::showTip);
    connect(this, &QAbstractItemView::clicked, this, &CalendarMonthView::choose);
    // Connected after setModel, so the table and its headers handle the reset first and relayout
    // finds the new rows in place.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CalendarMonthView::relayout);
    // Bars lie over several cells, so one changed cell repaints the whole viewport instead of its
    // own rectangle.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { viewport()->update(); });
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, &CalendarMonthView::relayout);
}

void CalendarMonthView::setRowsFillHeight(bool fill)
{
    if (m_fill == fill) {
        return;
    }
    m_fill = fill;
    // relayout pins the height with setFixedHeight while rows do not fill. Both limits must be
    // released here, or the view would stay at its old height.
    if (fill) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    relayout();
}

int CalendarMonthView::ruleWidth() const
{
    // A negative value stands for no width given, and the view's own width decides about the
    // compact grid and the week column.
    return m_ruleWidth >= 0 ? m_ruleWidth : width();
}

void CalendarMonthView::setRuleWidth(int width)
{
    if (m_ruleWidth == width) {
        return;
    }
    m_ruleWidth = width;
    relayout();
}

bool CalendarMonthView::isCompactGrid() const
{
    // The qualifier picks the free function of the namespace; without it the name would resolve to
    // this method.
    return screens::isCompactGrid(ruleWidth());
}

bool CalendarMonthView::showsWeekColumn() const
{
    return ruleWidth() >= WeekColumnGridWidth;
}

qreal CalendarMonthView::gridTextScale() const
{
    return theme::textScale();
}

WeekRowLayout CalendarMonthView::rowLayout(int row) const
{
    if (row < 0 || row >= m_model->rowCount()) {
        return {};
    }
    // When filling, the layout has to fit the height relayout gave the row. Otherwise no height is
    // passed and the layout determines its own.
    const std::optional<qreal> height = m_fill ? std::optional<qreal>(rowHeight(row)) : std::nullopt;
    return layoutWeekRow(m_model->segments(row), isCompactGrid(), gridTextScale(), height);
}

QList<WeekLaneSegment> CalendarMonthView::drawnSegments(int row) const
{
    QList<WeekLaneSegment> drawn;
    const int lanes = rowLayout(row).visibleLanes;
    for (const WeekLaneSegment& segment : m_model->segments(row)) {
        // Lanes count from 0: with two visible lanes, segments in lanes 0 and 1 are drawn and
        // those in lane 2 are left out.
        if (segment.lane < lanes) {
            drawn.append(segment);
        }
    }
    return drawn;
}

void CalendarMonthView::relayout()
{
    const bool week = showsWeekColumn();
    setColumnHidden(CalendarMonthModel::WeekColumn, !week);
    const int weekWidth = week ? WeekColumnWidth : 0;
    if (week) {
        setColumnWidth(CalendarMonthModel::WeekColumn, weekWidth);
    }
    // The floor of 7 leaves each day at least one pixel. A viewport of 743 with the week column
    // shown leaves 707, so 101 for each day.
    const int days = std::max(7, viewport()->width() - weekWidth);
    for (int i = 0; i < 7; ++i) {
        setColumnWidth(CalendarMonthModel::FirstDayColumn + i, share(days, 7, i));
    }
    const int rows = m_model->rowCount();
    // Before the first month there is nothing to measure, and going on would fix the height at 0.
    if (rows == 0) {
        return;
    }
    if (m_fill) {
        // Spare pixels go to the upper rows: 502 over 5 rows gives 101, 101, 100, 100, 100.
        const int height = std::max(rows, viewport()->height());
        for (int row = 0; row < rows; ++row) {
            setRowHeight(row, share(height, rows, row));
        }
    } else {
        int total = 0;
        for (int row = 0; row < rows; ++row) {
            const WeekRowLayout layout =
                layoutWeekRow(m_model->segments(row), isCompactGrid(), gridTextScale(), std::nullopt);
            // Rounded up so that a fractional layout height such as 80.2 gets 81 pixels and its
            // last line is not cut.
            const int height = static_cast<int>(std::ceil(layout.height));
            setRowHeight(row, height);
            total += height;
        }
        // The new height comes back through resizeEvent into relayout. The total does not depend
        // on the height, so at an unchanged width the second pass sets the same value and the
        // cycle ends.
        setFixedHeight(total);
    }
    viewport()->update();
}

QSize CalendarMonthView::sizeHint() const
{
    QSize size = QTableView::sizeHint();
    if (!m_fill) {
        int total = 0;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            // Uses the heights of the last relayout, so the hint is current only after it has run.
            total += rowHeight(row);
        }
        size.setHeight(total);
    }
    return size;
}

void CalendarMonthView::setCurrentDay(const QDate& day)
{
    const QModelIndex index = m_model->indexOfDay(day);
    if (index.isValid()) {
        // NoUpdate moves the keyboard position without touching the selection. A day outside the
        // shown weeks leaves the current cell where it was.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void CalendarMonthView::setSelectedDay(const std::optional<QDate>& day)
{
    // No day and a day the month does not show both end in a cleared selection. Going straight to
    // the selection model bypasses selectionCommand, which would refuse the change.
    const QModelIndex index = day ? m_model->indexOfDay(*day) : QModelIndex();
    if (index.isValid()) {
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
    }
}

QRect CalendarMonthView::dayRect(const QDate& day) const
{
    const QModelIndex index = m_model->indexOfDay(day);
    // In viewport coordinates; a null rectangle when the day is not shown.
    return index.isValid() ? visualRect(index) : QRect();
}

QItemSelectionModel::SelectionFlags CalendarMonthView::selectionCommand(const QModelIndex&, const QEvent*) const
{
    // The selection is the selected day of the view state, set by the screen alone.
    return QItemSelectionModel::NoUpdate;
}

void CalendarMonthView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    relayout();
}

void CalendarMonthView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // The rows' heights follow the text size.
    if (theme::isThemeChange(event)) {
        relayout();
        // The size hint follows the row heights, so the parent layout has to ask for it again.
        updateGeometry();
    }
}

void CalendarMonthView::paintEvent(QPaintEvent* event)
{
    // The cells go first, as the bars must lie on top of them.
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // Takes the same compact flag and text scale as relayout, so the bars fit the row heights set
    // there.
    const WeekRowMetrics metrics = weekRowMetrics(isCompactGrid(), gridTextScale());
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const int top = rowViewportPosition(row);
        if (top > event->rect().bottom() || top + rowHeight(row) < event->rect().top()) {
            continue;
        }
        for (const WeekLaneSegment& segment : drawnSegments(row)) {
            const int first = CalendarMonthModel::FirstDayColumn + segment.startColumn;
            const int last = CalendarMonthModel::FirstDayColumn + segment.endColumn;
            // Only the top and height are used from this rectangle. Left and right come from the
            // real columns, which can differ by a pixel: a bar from Tuesday to Thursday has day
            // columns 1 to 3 and spans table columns 2 to 4, both included.
            const QRectF shape = weekBarRect(segment, 7, metrics);
            const qreal left = columnViewportPosition(first);
            const qreal right = columnViewportPosition(last) + columnWidth(last);
            paintBar(painter, segment, QRectF(left, top + shape.top(), right - left, shape.height()));
        }
    }
}

void CalendarMonthView::paintBar(QPainter& painter, const WeekLaneSegment& segment, const QRectF& area) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const CalendarEntry& entry = *segment.tournament;
    const QColor status = tournamentStatusColor(t, entry.status);
    // Only the ends inside this week are inset and rounded; a bar running on reads as one.
    const qreal inset = 3;
    // An area from 100 to 400 becomes 103 to 396 for a bar that starts and ends this week, and 100
    // to 399 for one that runs on at both sides.
    QRectF bar = area.adjusted(segment.startsThisWeek ? inset : 0, 0, segment.endsThisWeek ? -inset - 1 : -1, 0);
    const qreal radius = std::min<qreal>(4, bar.height() / 2);
    QPainterPath path;
    path.addRoundedRect(bar, radius, radius);
    // Covers the rounded corners with a square strip, so the bar meets the week's edge with a
    // straight end.
    if (!segment.startsThisWeek) {
        path.addRect(QRectF(bar.left(), bar.top(), radius, bar.height()));
    }
    if (!segment.endsThisWeek) {
        path.addRect(QRectF(bar.right() - radius, bar.top(), radius, bar.height()));
    }
    // The strips overlap the rounded rectangle; under the default odd-even rule those overlaps
    // would stay unfilled.
    path.setFillRule(Qt::WindingFill);
    // Clip, font and pen are changed below and must not carry over to the next bar, so each way
    // out restores the painter.
    painter.save();
    // Compact bars are plain status colour without stripe, icon or name.
    if (isCompactGrid()) {
        painter.fillPath(path, status);
        painter.restore();
        return;
    }
    painter.fillPath(path, theme::over(status, t.isDark() ? 0.30 : 0.16, t.colors.card));
    qreal textLeft = bar.left() + 6;
    if (segment.startsThisWeek) {
        // Clipping to the path makes the 3 pixel stripe follow the rounded corners. It is switched
        // off again before the icon and the name are drawn.
        painter.setClipPath(path);
        painter.fillRect(QRectF(bar.left(), bar.top(), 3, bar.height()), status);
        painter.setClipping(false);
        textLeft += 2;
    }
    QFont font = t.font(theme::TextRole::labelSmall);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    if (entry.demo) {
        // At most 12 pixels and 2 less than the bar's height. In a bar 16 high the icon is 12 wide
        // and the name moves right by 15.
        const qreal icon = std::min<qreal>(bar.height() - 2, 12);
        kit::paintIcon(painter,
                       QRectF(textLeft, bar.center().y() - icon / 2, icon, icon),
                       QStringLiteral("science"),
                       t.colors.foreground);
        textLeft += icon + 3;
    }
    // The leading dots mark a bar that began in an earlier week.
    const QString name = segment.startsThisWeek ? entry.name : QStringLiteral("… ") + entry.name;
    const qreal room = bar.right() - 4 - textLeft;
    // Nothing is written in 8 pixels or less. A bar from 103 to 196 that starts this week and has
    // no icon puts its text at 111 and has 81 pixels of room.
    if (room > 8) {
        painter.setFont(font);
        painter.setPen(t.colors.foreground);
        painter.drawText(QRectF(textLeft, bar.top(), room, bar.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(name, Qt::ElideRight, room));
    }
    painter.restore();
}

void CalendarMonthView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // These keys do not reach the table's own handling. Without a current cell the index is
        // invalid and choose does nothing.
        choose(currentIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}

void CalendarMonthView::choose(const QModelIndex& index)
{
    const std::optional<CalendarDayCell> cell = calendarDayCellAt(index);
    // Clicks and keys both end here, so this one test keeps the week column and days outside the
    // calendar's years from being chosen.
    if (cell && cell->choosable) {
        emit dayChosen(cell->day);
    }
}

void CalendarMonthView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The delay runs from entering a cell; moving about inside it does not restart the timer.
    if (index != m_tipIndex) {
        QToolTip::hideText();
        m_tipIndex = index;
        if (index.isValid()) {
            m_tipTimer.start();
        } else {
            m_tipTimer.stop();
        }
    }
    // An invalid index has no flags, so empty space gets the arrow, as do the week column and days
    // that cannot be chosen.
    viewport()->setCursor(index.flags() & Qt::ItemIsEnabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTableView::mouseMoveEvent(event);
}

void CalendarMonthView::leaveEvent(QEvent* event)
{
    m_tipTimer.stop();
    // Forgetting the cell lets the tip start again when the pointer returns to the same day.
    m_tipIndex = QModelIndex();
    QTableView::leaveEvent(event);
}

bool CalendarMonthView::viewportEvent(QEvent* event)
{
    // The day's description comes after its own delay (showTip), not the style's.
    if (event->type() == QEvent::ToolTip) {
        return true;
    }
    return QTableView::viewportEvent(event);
}

void CalendarMonthView::showTip()
{
    if (!m_tipIndex.isValid()) {
        return;
    }
    const QString text = m_tipIndex.data(Qt::ToolTipRole).toString();
    // The week column has no tooltip text, so resting on it shows nothing.
    if (!text.isEmpty()) {
        // Passing the cell's rectangle makes Qt hide the tip once the pointer leaves that cell.
        QToolTip::showText(QCursor::pos(), text, viewport(), visualRect(m_tipIndex));
    }
}

CalendarWeekdayHeader::CalendarWeekdayHeader(const CalendarMonthView& view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(QStringLiteral("calendar-weekdays"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize CalendarWeekdayHeader::sizeHint() const
{
    const QFontMetrics metrics(theme::themeOf().font(theme::TextRole::labelMedium));
    // The text is centred vertically, so the extra 12 pixels leave about 6 above and 6 below.
    return {200, metrics.height() + 12};
}

void CalendarWeekdayHeader::paintEvent(QPaintEvent*)
{
    static const QStringList names{QStringLiteral("Mon"),
                                   QStringLiteral("Tue"),
                                   QStringLiteral("Wed"),
                                   QStringLiteral("Thu"),
                                   QStringLiteral("Fri"),
                                   QStringLiteral("Sat"),
                                   QStringLiteral("Sun")};
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter painter(this);
    // Distance from this widget's left edge to the view's viewport, both measured in the shared
    // window. With the viewport at 20 and the header at 16 the names shift by 4 and stand over
    // their columns.
    const int offset = m_view.viewport()->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
    QFont font = t.font(theme::TextRole::labelMedium);
    font.setBold(true);
    painter.setFont(font);
    painter.fillRect(QRect(0, height() - 1, width(), 1), t.colors.border);
    if (m_view.showsWeekColumn()) {
        painter.setPen(t.colors.mutedForeground);
        painter.drawText(QRect(offset + m_view.columnViewportPosition(CalendarMonthModel::WeekColumn),
                               0,
                               m_view.columnWidth(CalendarMonthModel::WeekColumn),
                               height()),
                         Qt::AlignCenter,
                         QStringLiteral("Wk"));
    }
    for (int i = 0; i < 7; ++i) {
        const int column = CalendarMonthModel::FirstDayColumn + i;
        painter.setPen(i >= 5 ? t.colors.mutedForeground : t.colors.foreground);
        // The width shrinks by the same 6 pixels as the indent, so a name's box ends with its
        // column.
        painter.drawText(
            QRect(offset + m_view.columnViewportPosition(column) + 6, 0, m_view.columnWidth(column) - 6, height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            names[i]);
    }
}

bool CalendarWeekdayHeader::event(QEvent* event)
{
    // Does not return, so the base class still gets the theme change.
    if (theme::isThemeChange(event)) {
        // As high as the text.
        updateGeometry();
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The same offset as in paintEvent, so the tip area matches the place where "Wk" is drawn.
        const int offset = m_view.viewport()->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
        const int left = offset + m_view.columnViewportPosition(CalendarMonthModel::WeekColumn);
        // The left edge counts and the right edge does not: that pixel already belongs to Monday.
        if (m_view.showsWeekColumn() && help->pos().x() >= left
            && help->pos().x() < left + m_view.columnWidth(CalendarMonthModel::WeekColumn)) {
            QToolTip::showText(help->globalPos(), QStringLiteral("ISO week number"), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace bv::screens
