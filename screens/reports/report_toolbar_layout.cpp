#include "screens/reports/report_toolbar_layout.h"

#include <algorithm>

namespace bv::reports {
namespace {

// A smaller text leaves room for more: the width counts in units of the scaled text, below 1 too.
qreal units(qreal width, qreal textScale)
{
    return width / std::max<qreal>(textScale, 0.01);
}

} // namespace

ReportToolbarLayout reportToolbarLayout(qreal width, qreal textScale, bool narrowIos, bool hasExtras)
{
    const qreal w = units(width, textScale);
    ReportToolbarLayout layout;
    layout.compact = narrowIos || w < 270;
    layout.dense = w < 620;
    layout.spacing = layout.dense ? 4 : 8;
    layout.extrasInline = hasExtras && !layout.compact && w >= 820;
    return layout;
}

bool teamReportHeaderIsFull(qreal width, qreal textScale)
{
    return units(width, textScale) >= 700;
}

} // namespace bv::reports
