/*
 * Turns segment counts into arcs and strokes them over a full track ring. arcs() does the
 * arithmetic in radians, and paint() converts its result to Qt's degrees. Arcs and colours are
 * matched by position, so arcs() keeps an entry even for a segment without users.
 */
#include "screens/admin/donut_chart_painter.h"

#include "admin/audience_breakdown.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <numbers>

namespace bv::admin {

QList<DonutChartPainter::Arc> DonutChartPainter::arcs() const
{
    QList<Arc> result;
    if (!segments) {
        return result;
    }
    const qint64 total = segmentTotal(*segments);
    if (total <= 0) {
        return result;
    }
    constexpr qreal Tau = 2 * std::numbers::pi;
    qreal start = -std::numbers::pi / 2;
    for (const AudienceSegment& segment : *segments) {
        const qreal sweep = qreal(segment.users) / qreal(total) * Tau;
        // The gap is 15% of the sweep, at most 0.045 radians: a sweep of 0.1 loses 0.015, one of
        // 0.3 or more loses 0.045. A lone segment gets none and closes the ring.
        const qreal gap = segments->size() == 1 ? 0 : std::min(0.15 * sweep, 0.045);
        const bool shown = !highlightedKey || segment.key == *highlightedKey;
        result.append(Arc{start + gap / 2, sweep - gap, shown ? 1.0 : 0.22});
        // Advances by the full sweep, not the shortened one, so the gaps do not add up and the
        // segments together fill one turn.
        start += sweep;
    }
    return result;
}

void DonutChartPainter::paint(QPainter& painter, const QSizeF& size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(QPointF(0, 0), size).adjusted(RingInset, RingInset, -RingInset, -RingInset);
    QPen pen(trackColor, RingWidth);
    // Flat caps end the stroke exactly at the arc's angle; round or square ones would reach 11
    // further and cover the gaps.
    pen.setCapStyle(Qt::FlatCap);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    painter.drawEllipse(ring);

    const QList<Arc> painted = arcs();
    for (int i = 0; i < painted.size(); ++i) {
        const Arc& arc = painted[i];
        if (arc.sweep <= 0) {
            continue;
        }
        QColor color = colors && i < colors->size() ? (*colors)[i] : trackColor;
        color.setAlphaF(color.alphaF() * arc.opacity);
        pen.setColor(color);
        painter.setPen(pen);
        // Qt measures angles in degrees counter-clockwise from three o'clock on screen.
        const qreal startDegrees = -arc.start * 180 / std::numbers::pi;
        // Negated because a positive Qt sweep runs counter-clockwise: a start of -pi/2 becomes 90
        // degrees, the top, and a quarter turn becomes -90.
        const qreal sweepDegrees = -arc.sweep * 180 / std::numbers::pi;
        QPainterPath path;
        path.arcMoveTo(ring, startDegrees);
        path.arcTo(ring, startDegrees, sweepDegrees);
        painter.drawPath(path);
    }
    painter.restore();
}

bool DonutChartPainter::shouldRepaint(const DonutChartPainter& previous) const
{
    return segments != previous.segments || colors != previous.colors || highlightedKey != previous.highlightedKey
           || trackColor != previous.trackColor;
}

} // namespace bv::admin
