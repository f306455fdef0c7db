/*
 * Turns a list of points into a drawn line chart in separate steps. chartXPositions and chartScale
 * reduce the data to x fractions and a value range, layoutProgressChart maps both to pixels inside
 * fixed margins, and smoothLinePath bends a curve through the result.
 * ProgressLineChartPainter::paint runs that chain anew on each call and keeps no state between
 * calls. nearestChartPoint uses the same fractions and margins, so a pointer position is matched
 * against the points where they are drawn.
 */
#include "screens/common/progress_chart.h"

#include "shell/theme/workspace_theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace bv::screens {
namespace {

constexpr qreal PlotLeft = 32;
constexpr qreal PlotTop = 12;
constexpr qreal PlotRightMargin = 10;
constexpr qreal PlotBottomMargin = 27;
// The x at which the scale labels end, 8 pixels short of the plot's left edge.
constexpr qreal ScaleLabelEnd = 24;
constexpr qreal TextSize = 11;

QFont chartFont()
{
    QFont font;
    const QString family = theme::themeOf().interfaceFamily;
    if (!family.isEmpty()) {
        font.setFamily(family);
    }
    font.setPixelSize(int(TextSize));
    return font;
}

QColor withOpacity(QColor colour, qreal opacity)
{
    // Multiplies the colour's own alpha instead of replacing it, so a colour that is already
    // translucent becomes fainter still.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

} // namespace

QList<double> chartXPositions(const QList<ChartPoint>& points)
{
    QList<double> fractions;
    const qsizetype n = points.size();
    fractions.reserve(n);
    if (n == 0) {
        return fractions;
    }
    const std::optional<double> first = points.first().position;
    const std::optional<double> last = points.last().position;
    // The strict comparison keeps the span above zero for the division below. Positions 1, 3 and 9
    // have a span of 8 and give 0, 0.25 and 1.
    if (first && last && *first < *last) {
        const double span = *last - *first;
        for (const ChartPoint& point : points) {
            fractions.append((point.position.value_or(*first) - *first) / span);
        }
        return fractions;
    }
    for (qsizetype j = 0; j < n; ++j) {
        // A single point goes to 0, since n - 1 would make it 0 / 0.
        fractions.append(n > 1 ? double(j) / double(n - 1) : 0.0);
    }
    return fractions;
}

ChartScale chartScale(const QList<ChartPoint>& points, bool wholeNumberScale)
{
    if (points.isEmpty()) {
        return {};
    }
    double minimum = points.first().value;
    double maximum = minimum;
    for (const ChartPoint& point : points) {
        minimum = std::min(minimum, point.value);
        maximum = std::max(maximum, point.value);
    }
    if (wholeNumberScale) {
        // Halving, rounding up and doubling gives an even top: 5 becomes 2.5, then 3, then 6. The
        // middle grid line is then a whole number too, here 3.
        return {0, std::max(2 * std::ceil(maximum / 2), 2.0)};
    }
    // The minimum pad of 1 keeps the range above zero when equal, non-negative values would leave
    // no spread; layoutProgressChart divides by that range. Values from 1850 to 1862 get a pad of
    // 1.8 and run from 1848.2 to 1863.8.
    const double pad = std::max((maximum - minimum) * 0.15, 1.0);
    return {std::max(minimum - pad, 0.0), maximum + pad};
}

QString chartScaleLabel(double value, bool wholeNumberScale)
{
    if (wholeNumberScale || value >= 100) {
        return QString::number(std::llround(value));
    }
    return QString::number(value, 'f', 1);
}

QList<CurveSegment> smoothLineSegments(const QList<QPointF>& points)
{
    QList<CurveSegment> segments;
    const qsizetype n = points.size();
    if (n < 2) {
        return segments;
    }
    if (n == 2) {
        const QPointF a = points[0];
        const QPointF b = points[1];
        // Controls at one and two thirds of the way make the cubic trace the straight line.
        segments.append({a, a + (b - a) / 3, b - (b - a) / 3, b});
        return segments;
    }
    // Fritsch–Carlson: secant slopes, averaged tangents that vanish at local extremes, then scaled
    // down where they would make a segment overshoot.
    QList<double> secant(n - 1);
    for (qsizetype j = 0; j + 1 < n; ++j) {
        // The floor on dx avoids a division by zero when two points share an x, as two points with
        // the same position do.
        const double dx = std::max(points[j + 1].x() - points[j].x(), 0.000001);
        secant[j] = (points[j + 1].y() - points[j].y()) / dx;
    }
    QList<double> tangent(n);
    tangent[0] = secant[0];
    tangent[n - 1] = secant[n - 2];
    for (qsizetype j = 1; j + 1 < n; ++j) {
        // The product is positive only when both neighbouring slopes rise or both fall. At a peak,
        // a dip or beside a level stretch the tangent is zero, so the curve does not pass the
        // point's height.
        tangent[j] = secant[j - 1] * secant[j] > 0 ? (secant[j - 1] + secant[j]) / 2 : 0.0;
    }
    for (qsizetype j = 0; j + 1 < n; ++j) {
        // Also keeps the divisions below away from a zero secant.
        if (secant[j] == 0) {
            tangent[j] = 0;
            tangent[j + 1] = 0;
            continue;
        }
        const double a = tangent[j] / secant[j];
        const double b = tangent[j + 1] / secant[j];
        const double s = a * a + b * b;
        // a and b tell how much steeper the tangents are than the segment itself; inside a circle
        // of radius 3 the cubic stays monotone. Ratios of 1 and 50 give s = 2501 and a factor of
        // about 0.06. The next segment starts from the tangent already reduced here and can only
        // reduce it further, so this segment stays within the limit.
        if (s > 9) {
            const double factor = 3 / std::sqrt(s);
            tangent[j] *= factor;
            tangent[j + 1] *= factor;
        }
    }
    for (qsizetype j = 0; j + 1 < n; ++j) {
        const QPointF p = points[j];
        const QPointF q = points[j + 1];
        // A cubic Bézier leaves its end points with the wanted slope when each control lies a
        // third of the width along the tangent.
        const double h = (q.x() - p.x()) / 3;
        segments.append(
            {p, QPointF(p.x() + h, p.y() + tangent[j] * h), QPointF(q.x() - h, q.y() - tangent[j + 1] * h), q});
    }
    return segments;
}

QPainterPath smoothLinePath(const QList<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty()) {
        return path;
    }
    path.moveTo(points.first());
    if (points.size() == 2) {
        path.lineTo(points[1]);
        return path;
    }
    for (const CurveSegment& segment : smoothLineSegments(points)) {
        path.cubicTo(segment.control1, segment.control2, segment.end);
    }
    return path;
}

std::optional<ProgressChartLayout>
layoutProgressChart(const QList<ChartPoint>& points, const QSizeF& size, bool wholeNumberScale)
{
    const qreal plotWidth = size.width() - PlotLeft - PlotRightMargin;
    const qreal plotHeight = size.height() - PlotTop - PlotBottomMargin;
    // Past this check there are at least two points and a plot with a positive size, which paint
    // relies on when it reads the first and last point. The margins alone take 42 pixels of width
    // and 39 of height.
    if (points.size() < 2 || plotWidth <= 0 || plotHeight <= 0) {
        return std::nullopt;
    }
    ProgressChartLayout layout;
    layout.plot = QRectF(PlotLeft, PlotTop, plotWidth, plotHeight);
    layout.scale = chartScale(points, wholeNumberScale);
    const double range = layout.scale.high - layout.scale.low;
    const QList<double> fractions = chartXPositions(points);
    for (qsizetype j = 0; j < points.size(); ++j) {
        const qreal x = PlotLeft + fractions[j] * plotWidth;
        // Screen y grows downwards, so the value's share of the range is taken off the bottom. In
        // a plot from 12 to 133, the value 1 on a scale from 0 to 2 lands at 72.5.
        const qreal y = layout.plot.bottom() - (points[j].value - layout.scale.low) / range * plotHeight;
        layout.points.append(QPointF(x, y));
    }
    for (int k = 0; k < 3; ++k) {
        // Whole pixels plus a half, so the 1-pixel lines are crisp.
        const qreal y = std::round(plotHeight * k / 2 + PlotTop) + 0.5;
        const double value = layout.scale.high - range * k / 2;
        layout.grid.append({y, chartScaleLabel(value, wholeNumberScale)});
    }
    return layout;
}

void ProgressLineChartPainter::paint(QPainter& painter, const QSizeF& size) const
{
    if (!points) {
        return;
    }
    const std::optional<ProgressChartLayout> layout = layoutProgressChart(*points, size, wholeNumberScale);
    if (!layout) {
        return;
    }
    const QRectF& plot = layout->plot;
    const QColor textColour = scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
    const QFont font = chartFont();
    const QFontMetricsF metrics(font);
    const qreal lineHeight = TextSize * 1.2;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    // Qt swaps left and right text alignment in a right-to-left layout, while the positions here
    // are fixed.
    painter.setLayoutDirection(Qt::LeftToRight);

    // Grid and scale labels.
    for (const ProgressChartLayout::GridLine& line : layout->grid) {
        painter.setPen(QPen(withOpacity(scheme.outlineVariant, 0.7), 1));
        painter.drawLine(QPointF(PlotLeft, line.y), QPointF(plot.right(), line.y));
        painter.setPen(textColour);
        const qreal width = metrics.horizontalAdvance(line.label);
        painter.drawText(QRectF(ScaleLabelEnd - width, line.y - 7, width, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter,
                         line.label);
    }

    // The area under the line, then the line over it.
    const QPainterPath line = smoothLinePath(layout->points);
    // Closes a copy of the curve along the bottom of the plot; the open curve itself is still
    // needed for the stroke.
    QPainterPath area = line;
    area.lineTo(QPointF(layout->points.last().x(), plot.bottom()));
    area.lineTo(QPointF(layout->points.first().x(), plot.bottom()));
    area.closeSubpath();
    // Spans the plot rather than the curve, so the tint at a given height does not depend on the
    // data.
    QLinearGradient gradient(QPointF(0, plot.top()), QPointF(0, plot.bottom()));
    gradient.setColorAt(0.05, withOpacity(lineColor, 0.42));
    gradient.setColorAt(0.95, withOpacity(lineColor, 0.04));
    gradient.setSpread(QGradient::PadSpread);
    painter.fillPath(area, gradient);
    painter.setPen(QPen(lineColor, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);

    // The selected point.
    const int selected = std::clamp(selectedIndex, 0, int(layout->points.size()) - 1);
    const QPointF point = layout->points[selected];
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.drawLine(QPointF(point.x(), PlotTop), QPointF(point.x(), plot.bottom()));
    painter.setPen(Qt::NoPen);
    // The disc of radius 5 stays visible as a ring 1.5 wide around the smaller disc drawn over it.
    painter.setBrush(scheme.surface);
    painter.drawEllipse(point, 5, 5);
    painter.setBrush(lineColor);
    painter.drawEllipse(point, 3.5, 3.5);

    // The labels of the first and the last point.
    painter.setPen(textColour);
    const QString firstLabel = points->first().label;
    const QString lastLabel = points->last().label;
    const qreal top = plot.bottom() + 8;
    painter.drawText(QRectF(PlotLeft, top, metrics.horizontalAdvance(firstLabel) + 1, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     firstLabel);
    const qreal lastWidth = metrics.horizontalAdvance(lastLabel) + 1;
    painter.drawText(
        QRectF(plot.right() - lastWidth, top, lastWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter, lastLabel);
    painter.restore();
}

// The size is not among the fields compared, so a resize does not show up here.
bool ProgressLineChartPainter::shouldRepaint(const ProgressLineChartPainter& previous) const
{
    return previous.points != points || previous.selectedIndex != selectedIndex || !(previous.scheme == scheme)
           || previous.wholeNumberScale != wholeNumberScale || previous.lineColor != lineColor;
}

QString chartValueText(double value)
{
    // Only exact whole numbers lose the decimal: 1850 reads "1850", while 2.96 is rounded to
    // "3.0".
    if (value == std::floor(value)) {
        return QString::number(qint64(value));
    }
    return QString::number(value, 'f', 1);
}

QString chartCaption(const ChartPoint& point)
{
    QString caption = point.label + QStringLiteral(" · ") + chartValueText(point.value);
    if (!point.note.isEmpty()) {
        caption += QStringLiteral(" · ") + point.note;
    }
    return caption;
}

QString chartSemanticsLabel(const QString& title, const QList<ChartPoint>& points)
{
    QStringList parts{title};
    for (const ChartPoint& point : points) {
        parts.append(point.label + QStringLiteral(": ") + chartValueText(point.value));
    }
    return parts.join(QStringLiteral(". "));
}

int nearestChartPoint(const QList<ChartPoint>& points, qreal pointerX, qreal width)
{
    const QList<double> fractions = chartXPositions(points);
    // Kept at 1 or more, so that a chart narrower than its margins still has its points in
    // left-to-right order.
    const qreal plotWidth = std::max<qreal>(width - PlotLeft - PlotRightMargin, 1);
    int nearest = 0;
    qreal best = 0;
    for (int j = 0; j < int(fractions.size()); ++j) {
        const qreal distance = std::abs(PlotLeft + fractions[j] * plotWidth - pointerX);
        // The first point sets the distance to beat, and the strict comparison leaves a tie with
        // the earlier point. An empty list never gets here and yields 0.
        if (j == 0 || distance < best) {
            best = distance;
            nearest = j;
        }
    }
    return nearest;
}

} // namespace bv::screens
