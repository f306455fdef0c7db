#pragma once

// The rules of the export tiles and the rating-report checklist that need no widget.

#include <QString>

namespace bv::reports {

// Tiles 16 apart: two columns of (width − 16) / 2 from 540 logical pixels, else one of the width.
// The PDF tiles of the Reports section share the width by the same rule.
struct ReportTileGrid
{
    int columns = 1;
    int tileWidth = 0;
};
ReportTileGrid reportTileGrid(int width);

// "<n> items to complete before export".
QString ratingReportChecklistSubtitle(qsizetype items);

} // namespace bv::reports
