#pragma once

// The pairings of one round as a PDF for the notice board: the report frame's info block and one
// table of the round's boards, a draft round marked as such. The page format is used as given.

#include "reports/layout/page_format.h"
#include "reports/layout/report_layout.h"
#include "reports/report_document.h"

#include <QByteArray>
#include <QDateTime>

#include <memory>

namespace bv::reports {

// "Round <n> / Pairings" for a published round, "Round <n> / Draft" otherwise.
QString pairingsReportTitle(const core::Round& round);

// Runs on any thread. Throws core::StateError "Round <n> names a player who is not registered."
// when a pairing number of the round has no player, and the frame's asset errors.
std::shared_ptr<const layout::ReportLayout>
layoutPairingsReport(const core::Tournament& tournament,
                     const core::Round& round,
                     const QDateTime& printedAt,
                     const ReportSources& sources,
                     const layout::ReportFonts& fonts,
                     const layout::PageFormat& format = layout::a4Portrait());

QByteArray buildPairingsPdf(const core::Tournament& tournament,
                            const core::Round& round,
                            const QDateTime& printedAt,
                            const ReportSources& sources,
                            const layout::ReportFonts& fonts,
                            const layout::PageFormat& format = layout::a4Portrait());

} // namespace bv::reports
