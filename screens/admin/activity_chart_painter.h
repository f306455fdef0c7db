#pragma once

// The painter of the daily activity plot: the grid, the new-accounts bars, the signed-in users as a
// line over a filled area from the first available day on, the dashed 7-day average and the
// selected day's marks. It paints only from its inputs and keeps no state.

#include "admin/admin_records.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>

#include <memory>
#include <optional>

class QPainter;

namespace bv::admin {

struct ActivityChartPainter
{
    std::shared_ptr<const QList<ActivityDay>> days;
    qint64 axisMaximum = 4;
    int selected = 0;
    int firstAvailable = 0;
    // Empty while the average is not shown.
    std::shared_ptr<const QList<std::optional<double>>> averages;
    QColor usersColor;
    QColor newAccountsColor;
    QColor gridColor;
    QColor averageColor;

    void paint(QPainter& painter, const QSizeF& size) const;
    // Yes when any input differs from the previous painter's: the lists by identity, the rest by
    // value.
    bool shouldRepaint(const ActivityChartPainter& previous) const;

    // The geometry painted, for tests: the bar of a day (empty without new accounts), the users
    // line (empty when no day is available) and the average's path.
    QRectF barRect(int index, const QSizeF& size) const;
    QPainterPath usersLine(const QSizeF& size) const;
    QPainterPath averagePath(const QSizeF& size) const;
};

} // namespace bv::admin
