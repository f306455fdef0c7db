/*
 * Paints a cell of the month grid: the week number in the first column, or a day with its number
 * and a marker for events that did not fit. Sizes come from weekRowMetrics for the surface's
 * compact mode and text scale, and the count of hidden events from the surface's layout of that
 * week row. The layers go from the card fill through tints, borders, number and marker to the
 * selection frame and the focus ring, so later ones lie on top. The event bars are not drawn here;
 * room for them is left below the day header.
 */
#include "screens/calendar/calendar_day_delegate.h"

#include "screens/calendar/calendar_month_model.h"
#include "screens/calendar/calendar_texts.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace bv::screens {

CalendarDayDelegate::CalendarDayDelegate(const CalendarGridSurface& surface, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_surface(surface)
{
}

void CalendarDayDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const QRect area = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool compact = m_surface.isCompactGrid();
    const WeekRowMetrics metrics = weekRowMetrics(compact, m_surface.gridTextScale());
    // Week cells carry no CalendarDayCell and leave before one is asked for. The number is centred
    // in the day header's height, level with the day numbers beside it.
    if (index.column() == CalendarMonthModel::WeekColumn) {
        painter->fillRect(area, t.colors.card);
        painter->fillRect(QRect(area.right(), area.top(), 1, area.height()), t.colors.border);
        painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), t.colors.border);
        QFont font = t.font(theme::TextRole::labelSmall);
        painter->setFont(font);
        painter->setPen(t.colors.mutedForeground);
        painter->drawText(QRectF(area.left(), area.top(), area.width(), metrics.dayHeader),
                          Qt::AlignCenter,
                          index.data(CalendarMonthModel::WeekNumberRole).toString());
        painter->restore();
        return;
    }
    const std::optional<CalendarDayCell> found = calendarDayCellAt(index);
    if (!found) {
        painter->restore();
        return;
    }
    const CalendarDayCell& cell = *found;
    painter->fillRect(area, t.colors.card);
    // The tints are translucent and add up: a selected weekend day gets both. A weekend day
    // outside the month is still tinted once.
    if (cell.weekend || !cell.inMonth) {
        painter->fillRect(area, theme::withAlpha(t.colors.mutedForeground, t.isDark() ? 0.07 : 0.045));
    }
    if (cell.selected) {
        painter->fillRect(area, theme::withAlpha(t.colors.primary, t.isDark() ? 0.16 : 0.08));
    }
    // A cell draws just its right and bottom edge, so neighbours share one line instead of
    // doubling it.
    painter->fillRect(QRect(area.right(), area.top(), 1, area.height()), t.colors.border);
    painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), t.colors.border);

    // The day number, on a pill for today.
    QFont font = t.font(theme::TextRole::labelMedium);
    font.setBold(cell.today || cell.selected);
    const QFontMetrics fm(font);
    const QString number = calendarDayNumber(cell.day, compact);
    // The pill stays 6 pixels lower than the header and is at least as wide as high. With a header
    // of 24 and a font height of 16 it is min(18, 20) = 18 high; a number 7 wide gives a circle of
    // 18, one 15 wide a pill of 25.
    const qreal pillHeight = std::min<qreal>(metrics.dayHeader - 6, fm.height() + 4);
    const qreal pillWidth = std::max<qreal>(pillHeight, fm.horizontalAdvance(number) + 10);
    const QRectF pill(area.left() + 4, area.top() + (metrics.dayHeader - pillHeight) / 2, pillWidth, pillHeight);
    QColor ink = cell.inMonth ? t.colors.foreground : t.colors.mutedForeground;
    if (!cell.inMonth) {
        ink = theme::withAlpha(ink, 0.7);
    }
    if (cell.today) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(t.colors.primary);
        painter->drawRoundedRect(pill, pillHeight / 2, pillHeight / 2);
        // Replaces the ink chosen above, also for a today outside the month, because the number
        // now stands on the primary colour.
        ink = t.colors.primaryForeground;
    }
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(pill, Qt::AlignCenter, number);

    const WeekRowLayout row = m_surface.rowLayout(index.row());
    // hidden counts from the first day column, while index.column() also counts the week column.
    const int hidden = row.hidden[index.column() - CalendarMonthModel::FirstDayColumn];
    const OverflowMarker marker = overflowMarker(hidden, compact, area.height(), metrics);
    QFont small = t.font(theme::TextRole::labelSmall);
    small.setBold(true);
    if (marker == OverflowMarker::plus) {
        painter->setFont(small);
        painter->setPen(t.colors.primary);
        // Stands right of the pill in the header and so takes no height from the bars.
        painter->drawText(
            QRectF(pill.right() + 2, pill.top(), 14, pill.height()), Qt::AlignCenter, QStringLiteral("+"));
    } else if (marker == OverflowMarker::moreLine) {
        painter->setFont(small);
        painter->setPen(t.colors.mutedForeground);
        // Directly below the visible lanes: with a header of 24, two lanes, bars of 16 and gaps of
        // 2 it starts 24 + 2 * 18 = 60 below the cell's top.
        const qreal top = area.top() + metrics.dayHeader + row.visibleLanes * (metrics.bar + metrics.gap);
        const QString more = QStringLiteral("+") + QString::number(hidden) + QStringLiteral(" more");
        painter->drawText(QRectF(area.left() + 6, top, area.width() - 8, metrics.overflowLine),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(small).elidedText(more, Qt::ElideRight, area.width() - 8));
    }

    if (cell.selected) {
        painter->setPen(QPen(t.colors.primary, 1.5));
        painter->setBrush(Qt::NoBrush);
        // Half the pen width inwards, so the 1.5-pixel frame stays within the cell and neighbours
        // do not paint over it.
        painter->drawRect(QRectF(area).adjusted(0.75, 0.75, -0.75, -0.75));
    }
    // Drawn last and further in than the selection frame, so both can be seen on a selected day.
    if ((option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus()) {
        painter->setPen(QPen(t.colors.ring, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(area).adjusted(2, 2, -2, -2), 3, 3);
    }
    painter->restore();
}

} // namespace bv::screens
