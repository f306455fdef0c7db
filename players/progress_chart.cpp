/*
 * Draws a player's points as a smoothed line with a filled area, three grid lines and a marker on
 * one selected point, and lets mouse and arrow keys move that marker. Free functions do the
 * geometry: points become fractions across the plot, then pixel positions under a value scale,
 * then a curve. The widget holds the points and an optional selection, and passes changes of
 * either through follow(), which refreshes visibility, accessible texts, layout and painting.
 * Painting and pointer lookup share the same margins and fractions, so the marker lands on the
 * point nearest the pointer.
 */
#include "players/progress_chart.h"

#include "shell/kit/kit_paint.h"
#include "shell/theme/workspace_theme.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace bv::players {
namespace {

// The margins hold the value labels on the left and the first and last point labels below. At the
// full height of 160 the plot itself is 160 - 12 - 27 = 121 high.
constexpr qreal PlotLeft = 32;
constexpr qreal PlotTop = 12;
constexpr qreal PlotRightGap = 10;
constexpr qreal PlotBottomGap = 27;
constexpr int PlotHeight = 160;

QFont chartFont()
{
    QFont font = theme::themeOf().font(theme::TextRole::bodySmall);
    font.setPixelSize(11);
    return font;
}

} // namespace

QList<double> chartXPositions(const QList<ChartPoint>& points)
{
    QList<double> fractions;
    const qsizetype n = points.size();
    if (n == 0) {
        return fractions;
    }
    const std::optional<double> first = points.first().x;
    const std::optional<double> last = points.last().x;
    // Points are spaced by x only when both ends have one and the last is greater, which also
    // keeps the divisor above zero. With x values 0, 25 and 100 the fractions are 0, 0.25 and 1.
    // Otherwise the points are spread evenly.
    if (first && last && *first < *last) {
        for (const ChartPoint& point : points) {
            fractions.append((point.x.value_or(*first) - *first) / (*last - *first));
        }
        return fractions;
    }
    for (qsizetype j = 0; j < n; ++j) {
        // A single point sits at the left edge; the even spacing would divide by zero for it.
        fractions.append(n == 1 ? 0.0 : double(j) / double(n - 1));
    }
    return fractions;
}

ChartScale ChartScale::of(const QList<ChartPoint>& points, bool wholeScale)
{
    if (points.isEmpty()) {
        return {0, 2};
    }
    double min = points.first().value;
    double max = min;
    for (const ChartPoint& point : points) {
        min = std::min(min, point.value);
        max = std::max(max, point.value);
    }
    if (wholeScale) {
        // Rounding the top up to an even number makes the middle label whole: a maximum of 4.5
        // gives 0 to 6 with labels 6, 3 and 0. The minimum of 2 keeps the range open when all
        // values are 0.
        return {0, std::max(2.0 * std::ceil(max / 2.0), 2.0)};
    }
    // The padding of at least 1 keeps equal values from giving a range of zero, by which
    // chartPointPositions would divide. Values from 1500 to 1600 get a padding of 15 and a scale
    // of 1485 to 1615.
    const double pad = std::max((max - min) * 0.15, 1.0);
    return {std::max(min - pad, 0.0), max + pad};
}

QString ChartScale::label(int k, bool wholeScale) const
{
    // k counts from the top: 0 is high, 1 the middle and 2 low.
    const double value = high - (high - low) * k / 2.0;
    if (wholeScale || value >= 100) {
        return QString::number(qint64(std::round(value)));
    }
    return QString::number(value, 'f', 1);
}

QRectF chartPlotArea(const QSizeF& size)
{
    const qreal width = size.width() - PlotLeft - PlotRightGap;
    const qreal height = size.height() - PlotTop - PlotBottomGap;
    // An empty rectangle tells paintProgressLine that there is no room to draw.
    if (width <= 0 || height <= 0) {
        return {};
    }
    return {PlotLeft, PlotTop, width, height};
}

QList<QPointF> chartPointPositions(const QList<ChartPoint>& points, const QSizeF& size, const ChartScale& scale)
{
    const QRectF plot = chartPlotArea(size);
    const QList<double> fractions = chartXPositions(points);
    QList<QPointF> positions;
    for (qsizetype j = 0; j < points.size(); ++j) {
        const double x = plot.left() + fractions[j] * plot.width();
        // Widget y grows downward, so the value's share of the range is subtracted from the bottom
        // edge.
        const double y = plot.bottom() - (points[j].value - scale.low) / (scale.high - scale.low) * plot.height();
        positions.append({x, y});
    }
    return positions;
}

QPainterPath smoothLinePath(const QList<QPointF>& p)
{
    QPainterPath path;
    if (p.isEmpty()) {
        return path;
    }
    path.moveTo(p.first());
    const qsizetype n = p.size();
    if (n == 2) {
        path.lineTo(p[1]);
        return path;
    }
    if (n < 2) {
        return path;
    }
    // Fritsch–Carlson: secant slopes, averaged inner tangents (0 at a turn), limited so that the
    // curve stays monotone between the points.
    QList<double> d(n - 1);
    for (qsizetype j = 0; j + 1 < n; ++j) {
        // The lower bound on the width avoids a division by zero when two points share the same x.
        d[j] = (p[j + 1].y() - p[j].y()) / std::max(p[j + 1].x() - p[j].x(), 0.000001);
    }
    QList<double> m(n);
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (qsizetype j = 1; j + 1 < n; ++j) {
        // A positive product means both neighbouring segments run in the same direction; at a peak
        // or a dip the tangent is flat, so the curve does not overshoot the point.
        m[j] = d[j - 1] * d[j] > 0 ? (d[j - 1] + d[j]) / 2 : 0;
    }
    for (qsizetype j = 0; j + 1 < n; ++j) {
        // A level segment needs flat tangents at both ends to stay level. It also has no slope to
        // divide by below.
        if (d[j] == 0) {
            m[j] = 0;
            m[j + 1] = 0;
            continue;
        }
        const double a = m[j] / d[j];
        const double b = m[j + 1] / d[j];
        const double s = a * a + b * b;
        // The tangents, as multiples of the segment's slope, must stay within a circle of radius
        // 3. With a = 3 and b = 4, s is 25 and t is 0.6, so they shrink to 1.8 and 2.4.
        if (s > 9) {
            const double t = 3 / std::sqrt(s);
            m[j] = t * a * d[j];
            m[j + 1] = t * b * d[j];
        }
    }
    for (qsizetype j = 0; j + 1 < n; ++j) {
        // A cubic Bézier matches the tangents when its control points lie a third of the segment's
        // width from each end, along the tangent there.
        const double h = (p[j + 1].x() - p[j].x()) / 3;
        path.cubicTo(QPointF(p[j].x() + h, p[j].y() + m[j] * h), QPointF(p[j + 1].x() - h, p[j + 1].y() - m[j + 1] * h),
                     p[j + 1]);
    }
    return path;
}

void paintProgressLine(QPainter& painter,
                       const QSizeF& size,
                       const QList<ChartPoint>& points,
                       int selected,
                       const ChartColors& colors,
                       bool wholeScale)
{
    const QRectF plot = chartPlotArea(size);
    if (points.size() < 2 || plot.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const ChartScale scale = ChartScale::of(points, wholeScale);
    const QList<QPointF> positions = chartPointPositions(points, size, scale);
    const QFont font = chartFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);

    QColor grid = colors.outlineVariant;
    grid.setAlphaF(grid.alphaF() * 0.7);
    for (int k = 0; k < 3; ++k) {
        // The half pixel centres the 1-pixel pen on a pixel row, which keeps the line sharp under
        // antialiasing.
        const qreal y = std::round(plot.height() * k / 2.0 + PlotTop) + 0.5;
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(PlotLeft, y), QPointF(size.width() - PlotRightGap, y));
        painter.setPen(colors.text);
        const QString label = scale.label(k, wholeScale);
        const qreal width = metrics.horizontalAdvance(label);
        // Labels end at x = 24, 8 pixels before the plot, and start 7 pixels above their line so
        // that they sit roughly centred on it.
        painter.drawText(QRectF(24 - width, y - 7, width, metrics.height() * 1.2), Qt::AlignLeft | Qt::AlignTop, label);
    }

    const QPainterPath line = smoothLinePath(positions);
    // The fill works on a copy closed along the plot's bottom edge; the original stays open, so
    // the stroke below follows only the curve.
    QPainterPath area = line;
    area.lineTo(positions.last().x(), plot.bottom());
    area.lineTo(positions.first().x(), plot.bottom());
    area.closeSubpath();
    QLinearGradient gradient(QPointF(0, plot.top()), QPointF(0, plot.bottom()));
    QColor top = colors.line;
    top.setAlphaF(0.42);
    QColor bottom = colors.line;
    bottom.setAlphaF(0.04);
    gradient.setColorAt(0.05, top);
    gradient.setColorAt(0.95, bottom);
    gradient.setSpread(QGradient::PadSpread);
    painter.fillPath(area, gradient);
    painter.setPen(QPen(colors.line, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);

    // The callers' index may lie outside the list; it is moved to the nearest end.
    const int shown = std::clamp(selected, 0, int(points.size()) - 1);
    const QPointF at = positions[shown];
    painter.setPen(QPen(colors.outlineVariant, 1));
    painter.drawLine(QPointF(at.x(), PlotTop), QPointF(at.x(), plot.bottom()));
    painter.setPen(Qt::NoPen);
    // The larger disc in the surface colour leaves a ring around the dot that sets it off from the
    // line.
    painter.setBrush(colors.surface);
    painter.drawEllipse(at, 5, 5);
    painter.setBrush(colors.line);
    painter.drawEllipse(at, 3.5, 3.5);

    painter.setPen(colors.text);
    const qreal labelTop = plot.bottom() + 8;
    const QString first = points.first().label;
    const QString last = points.last().label;
    painter.drawText(QRectF(PlotLeft, labelTop, metrics.horizontalAdvance(first) + 1, metrics.height() * 1.2),
                     Qt::AlignLeft | Qt::AlignTop, first);
    const qreal lastWidth = metrics.horizontalAdvance(last) + 1;
    painter.drawText(QRectF(size.width() - PlotRightGap - lastWidth, labelTop, lastWidth, metrics.height() * 1.2),
                     Qt::AlignRight | Qt::AlignTop, last);
    painter.restore();
}

QString chartValueText(double value)
{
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
    // The parts read as sentences, for example "Title. R1: 1. R2: 1.5".
    QStringList parts{title};
    for (const ChartPoint& point : points) {
        parts.append(point.label + QStringLiteral(": ") + chartValueText(point.value));
    }
    return parts.join(QStringLiteral(". "));
}

int nearestChartPoint(const QList<ChartPoint>& points, qreal pointerX, qreal width)
{
    // The lower bound of 1 keeps the division valid in a widget narrower than its margins.
    const qreal plotWidth = std::max<qreal>(width - PlotLeft - PlotRightGap, 1);
    // A pointer left or right of the plot counts as being on its edge.
    const qreal t = std::clamp((pointerX - PlotLeft) / plotWidth, 0.0, 1.0);
    const QList<double> fractions = chartXPositions(points);
    int best = 0;
    for (int j = 1; j < int(fractions.size()); ++j) {
        // The strict comparison gives a tie to the earlier point. An empty list yields 0.
        if (std::abs(fractions[j] - t) < std::abs(fractions[best] - t)) {
            best = j;
        }
    }
    return best;
}

ProgressLineChart::ProgressLineChart(QList<ChartPoint> points, QString title, bool wholeScale, QString key, QWidget* parent)
    : QWidget(parent)
    , m_points(std::move(points))
    , m_title(std::move(title))
    , m_wholeScale(wholeScale)
    , m_key(std::move(key))
{
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers move events without a pressed button, so hovering alone moves the marker.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    follow();
}

void ProgressLineChart::setPoints(QList<ChartPoint> points, const QString& key)
{
    // The selection survives new points under the same key and is dropped when the key changes,
    // which brings the marker back to the last point.
    if (key != m_key) {
        m_selected.reset();
        m_key = key;
    }
    m_points = std::move(points);
    follow();
}

int ProgressLineChart::displayedIndex() const
{
    if (m_points.isEmpty()) {
        return 0;
    }
    // Without a selection the last point is shown. The clamp covers a kept selection that lies
    // beyond a list that has since become shorter.
    return std::clamp(m_selected.value_or(int(m_points.size()) - 1), 0, int(m_points.size()) - 1);
}

QString ProgressLineChart::caption() const
{
    return m_points.size() < 2 ? QString() : chartCaption(m_points[displayedIndex()]);
}

void ProgressLineChart::step(int delta)
{
    if (m_points.size() < 2) {
        return;
    }
    const int next = std::clamp(displayedIndex() + delta, 0, int(m_points.size()) - 1);
    // A step against either end changes nothing, so an unset selection stays unset and keeps
    // following the last point.
    if (next != displayedIndex()) {
        m_selected = next;
        follow();
    }
}

QSize ProgressLineChart::sizeHint() const
{
    if (m_points.size() < 2) {
        return {0, 0};
    }
    const QFontMetrics metrics(theme::themeOf().font(theme::TextRole::bodySmall));
    // Height for the chart, two caption lines and 8 pixels of space above and below them.
    return {240, PlotHeight + 8 + 2 * metrics.lineSpacing() + 8};
}

QSize ProgressLineChart::minimumSizeHint() const
{
    return {m_points.size() < 2 ? 0 : 80, sizeHint().height()};
}

// Must run after each change to the points or the selection, since the accessible texts and the
// visibility are not derived anywhere else. Fewer than two points hide the widget.
void ProgressLineChart::follow()
{
    setVisible(m_points.size() >= 2);
    setAccessibleName(chartSemanticsLabel(m_title, m_points));
    setAccessibleDescription(caption());
    updateGeometry();
    update();
}

void ProgressLineChart::paintEvent(QPaintEvent*)
{
    if (m_points.size() < 2) {
        return;
    }
    const theme::WorkspaceTheme& theme = theme::themeOf();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (hasFocus()) {
        painter.setPen(QPen(theme.scheme.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, theme.r(), theme.r());
    }
    ChartColors colors;
    colors.line = theme.metrics.chartColor.isValid() ? theme.metrics.chartColor : theme.scheme.primary;
    colors.outlineVariant = theme.scheme.outlineVariant;
    colors.surface = theme.scheme.surface;
    colors.text = theme.scheme.onSurfaceVariant.isValid() ? theme.scheme.onSurfaceVariant : theme.scheme.onSurface;
    // The chart takes the widget's full width but a fixed height; selectAt passes the same width,
    // so pointer positions match what is drawn.
    paintProgressLine(painter, QSizeF(width(), PlotHeight), m_points, displayedIndex(), colors, m_wholeScale);

    QFont font = theme.font(theme::TextRole::bodySmall);
    painter.setFont(font);
    painter.setPen(theme.scheme.onSurfaceVariant);
    const QRectF captionBox(8, PlotHeight + 4, width() - 16, height() - PlotHeight - 8);
    painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption());
}

void ProgressLineChart::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        step(event->key() == Qt::Key_Left ? -1 : 1);
        // Accepted even when the marker is already at an end, so the arrow key does not reach the
        // parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProgressLineChart::selectAt(qreal x)
{
    if (m_points.size() < 2) {
        return;
    }
    const int index = nearestChartPoint(m_points, x, width());
    // Pointing at the last point while nothing is selected still stores its index. From then on
    // the marker stays on that index when points are added under the same key.
    if (index != displayedIndex() || !m_selected) {
        m_selected = index;
        follow();
    }
}

void ProgressLineChart::mouseMoveEvent(QMouseEvent* event)
{
    // Hovering over the caption below the chart leaves the marker alone, while a press selects at
    // any height.
    if (event->position().y() <= PlotHeight) {
        selectAt(event->position().x());
    }
}

void ProgressLineChart::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    selectAt(event->position().x());
}

void ProgressLineChart::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus frame is drawn in paintEvent, so gaining or losing focus needs a repaint.
    update();
}

void ProgressLineChart::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace bv::players
