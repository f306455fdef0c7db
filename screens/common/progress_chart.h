#pragma once

// The small progress line chart of the player pages (cumulative points, recorded ratings) and the
// tournament overview (recorded results per round): the pure geometry (x fractions, the scale, the
// grid with its labels, the monotone curve), the texts read from it, and the painter that draws it.
// The widget is ProgressLineChart (progress_line_chart.h). Fewer than two points draw nothing.

#include "core/chart_point.h"
#include "shell/theme/workspace_colors.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace bv::screens {

using core::ChartPoint;

// One fraction from 0 to 1 per point. When the first and the last point carry positions and the
// first is smaller, each point is placed by its position (a point without one at the first's, so at
// the left edge; a point outside the range falls outside 0..1); otherwise by index, j / (n − 1).
QList<double> chartXPositions(const QList<ChartPoint>& points);

// The value range of the y axis. A whole-number scale runs from 0 to the smallest even whole number
// not below the maximum (at least 2), for points and counts; otherwise the values are padded by 15 %
// of their spread (at least 1), never below 0, for ratings.
struct ChartScale
{
    double low = 0;
    double high = 1;

    friend bool operator==(const ChartScale&, const ChartScale&) = default;
};
ChartScale chartScale(const QList<ChartPoint>& points, bool wholeNumberScale);
// The text of a grid value: a rounded whole number on a whole-number scale or from 100 on, else one
// decimal ("1.5").
QString chartScaleLabel(double value, bool wholeNumberScale);

// One cubic piece of the line, from one point to the next.
struct CurveSegment
{
    QPointF start;
    QPointF control1;
    QPointF control2;
    QPointF end;
};
// The pieces of the line through the points: a straight segment (controls on the line) for two
// points, else the Fritsch–Carlson monotone cubic, which never overshoots between two points and
// stays flat where two neighbours are equal.
QList<CurveSegment> smoothLineSegments(const QList<QPointF>& points);
QPainterPath smoothLinePath(const QList<QPointF>& points);

// Everything the painter places for a chart of a size; none when the plot area is empty.
struct ProgressChartLayout
{
    struct GridLine
    {
        qreal y = 0;
        QString label;
    };

    // Left 32, top 12, right W − 10, bottom H − 27.
    QRectF plot;
    ChartScale scale;
    QList<QPointF> points;
    // Top, middle and bottom.
    QList<GridLine> grid;
};
std::optional<ProgressChartLayout>
layoutProgressChart(const QList<ChartPoint>& points, const QSizeF& size, bool wholeNumberScale);

// Draws one chart. The points are shared, so that a rebuild with the same list (by identity), the
// same selection, colours and scale can skip the repaint.
class ProgressLineChartPainter final
{
public:
    std::shared_ptr<const QList<ChartPoint>> points;
    int selectedIndex = 0;
    theme::ColorScheme scheme;
    QColor lineColor;
    bool wholeNumberScale = true;

    void paint(QPainter& painter, const QSizeF& size) const;
    bool shouldRepaint(const ProgressLineChartPainter& previous) const;
};

// The value as shown: whole numbers plain, others with one decimal (2.5, never ½).
QString chartValueText(double value);
// "<label> · <value>", with " · <note>" when there is a note.
QString chartCaption(const ChartPoint& point);
// "<title>. <label>: <value>. …" for assistive technology.
QString chartSemanticsLabel(const QString& title, const QList<ChartPoint>& points);
// The point nearest to the pointer's x over a chart of that width; the earlier one on a tie.
int nearestChartPoint(const QList<ChartPoint>& points, qreal pointerX, qreal width);

} // namespace bv::screens
