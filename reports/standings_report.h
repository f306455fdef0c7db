#pragma once

// The standings of an individual tournament as a PDF: the report frame's info block, a note on
// rating tie-breaks left out, the standings table with a column per configured tie-break, and the
// point assignments. Five or more tie-breaks turn a portrait page to landscape.

#include "reports/layout/page_format.h"
#include "reports/layout/report_layout.h"
#include "reports/report_document.h"

#include <QByteArray>
#include <QDateTime>

#include <memory>

namespace bv::reports {

// The standings report of exactly the tournament given (a copy limited to the first rounds reports
// those rounds). Runs on any thread. Throws the standings' errors (core::FormatError for a
// tie-break that does not parse, core::StateError for one that cannot be computed) and the frame's
// asset errors.
std::shared_ptr<const layout::ReportLayout>
layoutStandingsReport(const core::Tournament& tournament,
                      const QDateTime& printedAt,
                      const ReportSources& sources,
                      const layout::ReportFonts& fonts,
                      const layout::PageFormat& format = layout::a4Portrait());

// The same written as PDF.
QByteArray buildStandingsPdf(const core::Tournament& tournament,
                             const QDateTime& printedAt,
                             const ReportSources& sources,
                             const layout::ReportFonts& fonts,
                             const layout::PageFormat& format = layout::a4Portrait());

} // namespace bv::reports
