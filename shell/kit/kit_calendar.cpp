/*
 * Restyles Qt's stock month calendar from the current theme in two ways. What the base class draws
 * itself (arrows, weekday header, minimum height) is set by restyle(), once at construction and
 * again on each theme or direction change. The day cells read the theme whenever they are painted,
 * so they need only a repaint, which restyle() requests last.
 */
#include "shell/kit/kit_calendar.h"

#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>

#include <algorithm>

namespace bv::kit {

KitCalendar::KitCalendar(QWidget* parent)
    : QCalendarWidget(parent)
    , m_today(QDate::currentDate())
{
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    restyle();
}

void KitCalendar::setToday(const QDate& today)
{
    m_today = today;
    updateCells();
}

void KitCalendar::changeEvent(QEvent* event)
{
    QCalendarWidget::changeEvent(event);
    // After the widget's own handling, which sets its stock arrows again on some of these.
    if (theme::isThemeChange(event) || event->type() == QEvent::LayoutDirectionChange) {
        restyle();
    }
}

void KitCalendar::restyle()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    // Read anew on each call, since a change of direction has to swap the arrows: in a
    // right-to-left layout the previous month lies to the right.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const struct
    {
        const char* button;
        const char* icon;
    } arrows[] = {
        {"qt_calendar_prevmonth", rightToLeft ? "chevron_right" : "chevron_left"},
        {"qt_calendar_nextmonth", rightToLeft ? "chevron_left" : "chevron_right"},
    };
    for (const auto& arrow : arrows) {
        // The buttons are found by the object names Qt gives them inside QCalendarWidget; if a
        // name is not found, that arrow is left as it is.
        if (auto* button = findChild<QToolButton*>(QLatin1String(arrow.button))) {
            button->setIcon(kitIcon(QLatin1String(arrow.icon), t.colors.foreground, 20));
            button->setIconSize(QSize(20, 20));
        }
    }
    QTextCharFormat header;
    header.setForeground(t.colors.mutedForeground);
    header.setBackground(t.colors.popover);
    header.setFont(t.font(theme::TextRole::labelMedium));
    setHeaderTextFormat(header);
    // Weekends are days like the others: none of the stock red.
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        setWeekdayTextFormat(day, QTextCharFormat());
    }
    // Rows with room for a day's face around its number (the grid spreads its rows over the
    // height): the weekday row and six weeks under the navigation bar.
    const int row = std::max(32, QFontMetrics(t.font(theme::TextRole::bodyMedium)).height() + 14);
    const QWidget* navigation = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    // With rows of 34 px the grid needs 7 × 34 = 238 px, plus the bar's own hint, or 40 px if
    // there is no bar.
    setMinimumHeight((navigation != nullptr ? navigation->sizeHint().height() : 40) + 7 * row);
    updateCells();
}

void KitCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const bool inMonth = date.month() == monthShown() && date.year() == yearShown();
    const bool inRange = date >= minimumDate() && date <= maximumDate();
    // A date outside the allowed range is never painted as selected.
    const bool selected = inRange && date == selectedDate();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, t.colors.popover);
    // The day's face: a square in the middle of its cell.
    const qreal side = std::min({rect.width(), rect.height(), 38}) - 2;
    const QRectF face(rect.center().x() + 0.5 - side / 2, rect.center().y() + 0.5 - side / 2, side, side);
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(t.colors.primary);
        painter->drawRoundedRect(face, t.r(), t.r());
    } else if (date == m_today) {
        painter->setPen(QPen(t.colors.primary, 1));
        painter->setBrush(Qt::NoBrush);
        // Moved in by half the pen's width, so the 1 px outline stays inside the face instead of
        // straddling its edge.
        painter->drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), t.r(), t.r());
    }
    QColor ink = t.colors.foreground;
    // The order decides when several states apply: a day of a neighbouring month that is also out
    // of range gets the disabled ink, not the muted one.
    if (selected) {
        ink = t.colors.primaryForeground;
    } else if (!inRange) {
        ink = t.disabled(t.colors.foreground);
    } else if (!inMonth) {
        ink = t.colors.mutedForeground;
    }
    theme::TextStyle style = t.textStyle(theme::TextRole::bodyMedium);
    if (selected || date == m_today) {
        style.weight = 600;
    }
    painter->setFont(t.font(style));
    painter->setPen(ink);
    painter->drawText(face, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

} // namespace bv::kit
