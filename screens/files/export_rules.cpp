/*
 * Pure calculations: width 540 gives two columns of 262, 539 gives one of 539, and negative widths
 * count as 0.
 */
#include "screens/files/export_rules.h"

#include <algorithm>

namespace bv::reports {

ReportTileGrid reportTileGrid(int width)
{
    const int w = std::max(width, 0);
    if (w >= 540) {
        return {2, (w - 16) / 2};
    }
    return {1, w};
}

QString ratingReportChecklistSubtitle(qsizetype items)
{
    return QStringLiteral("%1 items to complete before export").arg(items);
}

} // namespace bv::reports
