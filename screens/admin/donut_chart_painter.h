#pragma once

// The ring chart of audience segments: a track ring, then one arc per segment clockwise from the
// top, in its colour, with small gaps between segments. While a key is highlighted the other
// segments are faded. It paints only from its inputs and keeps no state.

#include "admin/admin_records.h"

#include <QColor>
#include <QList>
#include <QRectF>

#include <memory>
#include <optional>

class QPainter;

namespace bv::admin {

struct DonutChartPainter
{
    std::shared_ptr<const QList<AudienceSegment>> segments;
    // One per segment, in the same order.
    std::shared_ptr<const QList<QColor>> colors;
    std::optional<QString> highlightedKey;
    QColor trackColor;

    static constexpr qreal RingInset = 13;
    static constexpr qreal RingWidth = 22;

    void paint(QPainter& painter, const QSizeF& size) const;
    // Yes unless both lists are the same objects and the highlight and track colour are equal.
    bool shouldRepaint(const DonutChartPainter& previous) const;

    // Each segment's arc as painted (start and sweep in radians, clockwise from the top at
    // -pi/2), and its opacity, for tests; none when the total is 0.
    struct Arc
    {
        qreal start = 0;
        qreal sweep = 0;
        qreal opacity = 1;
    };
    QList<Arc> arcs() const;
};

} // namespace bv::admin
