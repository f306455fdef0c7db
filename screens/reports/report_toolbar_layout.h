#pragma once

// How the report toolbar arranges itself for the width it gets, in unscaled text units (the width
// divided by the text scale): the actions as one overflow menu, as icon-only buttons or as labelled
// ones, and the extra elements beside the actions or on a row of their own.

#include <QtGlobal>

namespace bv::reports {

struct ReportToolbarLayout
{
    // The actions collapse into the "Report actions" menu.
    bool compact = false;
    // Buttons in their icon-only form (the label as tooltip), 4 apart instead of 8.
    bool dense = false;
    int spacing = 8;
    // The extra elements stand in the header before the actions (else on a row below it).
    bool extrasInline = false;
};

// Compact on a narrow iOS layout or below 270; dense below 620; extras inline from 820 when not
// compact. The width is divided by the text scale as it is, below 1 too.
ReportToolbarLayout reportToolbarLayout(qreal width, qreal textScale, bool narrowIos, bool hasExtras);

// The team tabs' header: the full toolbar from 700 units of width, else the title with the menu.
bool teamReportHeaderIsFull(qreal width, qreal textScale);

} // namespace bv::reports
