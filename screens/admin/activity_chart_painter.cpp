/*
 * Turns prepared day counts, averages and colours into the drawing of the activity chart.
 * barRect(), usersLine() and averagePath() compute the shapes from the plot's size, and paint()
 * draws these same shapes, so the geometry can be checked without a painter. Positions come from
 * chartX() and chartY() throughout, which keeps bars, lines and the selected day's marks aligned.
 * paint() works from back to front: grid, bars, filled area, users line, average, selection.
 */
#include "screens/admin/activity_chart_painter.h"

#include "screens/admin/activity_chart_layout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace bv::admin {
namespace {

// Scales the colour's own alpha instead of replacing it: a colour at 0.5 faded by 0.16 ends at
// 0.08.
QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace

// The bar is centred on its day and stands on the zero line, ChartVerticalInset above the bottom
// edge. An index out of range, missing days or a count of zero gives a null rectangle, which
// paint() skips.
QRectF ActivityChartPainter::barRect(int index, const QSizeF& size) const
{
    if (!days || index < 0 || index >= days->size() || (*days)[index].registrations <= 0) {
        return {};
    }
    const int n = int(days->size());
    const double b = chartBarWidth(size.width(), n);
    const double x = chartX(index, n, size.width());
    const double top = chartY(double((*days)[index].registrations), double(axisMaximum), size.height());
    return QRectF(QPointF(x - b / 2, top), QPointF(x + b / 2, size.height() - ChartVerticalInset));
}

QPainterPath ActivityChartPainter::usersLine(const QSizeF& size) const
{
    QPainterPath line;
    if (!days) {
        return line;
    }
    const int n = int(days->size());
    // An unavailable report has firstAvailable equal to n, so the loop does not run and the path
    // stays empty.
    for (int i = std::max(0, firstAvailable); i < n; ++i) {
        const QPointF point(chartX(i, n, size.width()),
                            chartY(double((*days)[i].active), double(axisMaximum), size.height()));
        // The element count is tested because QPainterPath::isEmpty() is still true after a lone
        // moveTo(); with it the path would never get its first segment.
        if (line.elementCount() == 0) {
            line.moveTo(point);
        } else {
            line.lineTo(point);
        }
    }
    return line;
}

QPainterPath ActivityChartPainter::averagePath(const QSizeF& size) const
{
    QPainterPath path;
    if (!averages || !days) {
        return path;
    }
    const int n = int(days->size());
    for (int i = 0; i < averages->size() && i < n; ++i) {
        // Days without an average add no point and do not break the path; the next average is
        // joined to the last one.
        if (!(*averages)[i]) {
            continue;
        }
        const QPointF point(chartX(i, n, size.width()), chartY(*(*averages)[i], double(axisMaximum), size.height()));
        if (path.elementCount() == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    return path;
}

void ActivityChartPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const double w = size.width();
    const double h = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPen grid(faded(gridColor, 0.65), 0.6);
    painter.setPen(grid);
    // Five lines match the five tick labels. With a height of 184 and an inset of 5 they lie 43.5
    // px apart, from 5 to 179.
    for (int k = 0; k <= 4; ++k) {
        const double y = ChartVerticalInset + k * (h - 2 * ChartVerticalInset) / 4;
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }

    const int n = days ? int(days->size()) : 0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(newAccountsColor, 0.55));
    for (int i = 0; i < n; ++i) {
        const QRectF bar = barRect(i, size);
        if (!bar.isEmpty()) {
            painter.drawRoundedRect(bar, 2, 2);
        }
    }

    // Stops after the grid and bars when no day is available. This also covers missing or empty
    // days, so the code below may rely on n > 0 and a valid list; the saved painter state must be
    // restored here too.
    if (firstAvailable >= n) {
        painter.restore();
        return;
    }

    const QPainterPath line = usersLine(size);
    QPainterPath area = line;
    // The area follows the line, drops to the zero line under the last day, runs back under the
    // first available day and closes there.
    area.lineTo(chartX(n - 1, n, w), h - ChartVerticalInset);
    area.lineTo(chartX(firstAvailable, n, w), h - ChartVerticalInset);
    area.closeSubpath();
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, faded(usersColor, 0.16));
    fill.setColorAt(1, faded(usersColor, 0.01));
    painter.setBrush(fill);
    painter.drawPath(area);

    QPen stroke(usersColor, 2.4);
    stroke.setCapStyle(Qt::RoundCap);
    stroke.setJoinStyle(Qt::RoundJoin);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(stroke);
    painter.drawPath(line);

    const QPainterPath average = averagePath(size);
    if (!average.isEmpty()) {
        QPen dashed(averageColor, 2);
        // Flat caps keep the dashes at their set length; Qt's default square caps would extend
        // them into the gaps.
        dashed.setCapStyle(Qt::FlatCap);
        // Dashes of 5 px every 9 px along the path, in units of the pen's width.
        dashed.setDashPattern({2.5, 2.0});
        dashed.setDashOffset(0);
        painter.setPen(dashed);
        painter.drawPath(average);
    }

    const double x = chartX(selected, n, w);
    painter.setPen(QPen(faded(usersColor, 0.25), 1));
    painter.drawLine(QPointF(x, ChartVerticalInset), QPointF(x, h - ChartVerticalInset));
    // The vertical line marks the selected day even without activity data, but the dot needs a
    // known count to stand on.
    if (selected >= firstAvailable && selected < n) {
        const QPointF point(x, chartY(double((*days)[selected].active), double(axisMaximum), h));
        painter.setPen(Qt::NoPen);
        painter.setBrush(usersColor);
        painter.drawEllipse(point, 5, 5);
        painter.setBrush(Qt::white);
        painter.drawEllipse(point, 2.2, 2.2);
    }
    painter.restore();
}

// Comparing the lists as pointers avoids a walk over the days. A new list with equal content
// therefore still repaints, and reusing the same pointer is what saves the work.
bool ActivityChartPainter::shouldRepaint(const ActivityChartPainter& previous) const
{
    return days != previous.days || averages != previous.averages || axisMaximum != previous.axisMaximum
           || selected != previous.selected || firstAvailable != previous.firstAvailable
           || usersColor != previous.usersColor || newAccountsColor != previous.newAccountsColor
           || gridColor != previous.gridColor || averageColor != previous.averageColor;
}

} // namespace bv::admin
