#pragma once

// The team report of a team tournament as a PDF, in two forms: the team standings, and the team
// pairings of one round with the board list of every match. A lighter page than the individual
// reports: a header with the logo, "Brevanto" and the report title, the tournament's name with a
// subtitle (and the live-results block when published), plain tables, and a footer with the
// printing time in UTC and the page position. A saved report is A4, a printed one is laid out for
// the paper chosen in the print preview: landscape for standings with four or more team tie-breaks,
// portrait otherwise (or as the paper is turned in the dialog).

#include "core/tournament.h"
#include "core/utc_time.h"
#include "reports/layout/page_format.h"
#include "reports/layout/report_layout.h"
#include "reports/report_document.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace bv::reports {

struct ReportJob;
struct ReportServices;

// "Team standings", or "Team pairings · Round <n>".
QString teamReportTitle(std::optional<qint64> round);
// The paper (A4 portrait unless the print preview shows another) with 32 points of margin on every
// side, turned to landscape for the standings with four or more team tie-breaks.
layout::PageFormat teamReportPageFormat(const core::Tournament& tournament,
                                        std::optional<qint64> round,
                                        const layout::PageFormat& paper = layout::a4Portrait());
// The printing time as ISO 8601 in UTC with milliseconds (and microseconds when not zero), "Z".
QString teamReportPrintedText(const core::UtcTime& printedAt);

// Lays the report out on the paper: the standings without a round, else the pairings of the team
// round with that number. Runs on any thread. Throws core::StateError for a round the tournament
// does not hold and for a team or player number it does not hold, the standings' errors and the
// asset errors.
std::shared_ptr<const layout::ReportLayout> layoutTeamReport(const core::Tournament& tournament,
                                                             std::optional<qint64> round,
                                                             const core::UtcTime& printedAt,
                                                             const ReportSources& sources,
                                                             const layout::ReportFonts& fonts,
                                                             const layout::PageFormat& paper = layout::a4Portrait());

QByteArray buildTeamReportPdf(const core::Tournament& tournament,
                              std::optional<qint64> round,
                              const core::UtcTime& printedAt,
                              const ReportSources& sources,
                              const layout::ReportFonts& fonts);

// The job of the report on a copy of the tournament, its time captured now: file name
// teamReportFileName "team-standings.pdf" or "team-round-<n>.pdf", saved on A4 and printed on the
// paper shown in the print preview (which opens on A4 portrait with 2 cm margins), the report's own
// margins kept.
ReportJob
teamReportJob(const ReportServices& services, const core::Tournament& tournament, std::optional<qint64> round);

// Saves the report through the save dialog titled "Save PDF" (no file-type filter); nothing on cancel.
QFuture<void>
saveTeamReportPdf(const ReportServices& services, const core::Tournament& tournament, std::optional<qint64> round);
QFuture<void> saveTeamStandingsPdf(const ReportServices& services, const core::Tournament& tournament);
// The pairings of the last team round; fails with core::StateError "There is no team round to report
// yet." without team rounds.
QFuture<void> saveTeamPairingsPdf(const ReportServices& services, const core::Tournament& tournament);
// Sends the report to the printing service under the job name teamReportFileName "teams".
QFuture<void>
printTeamReport(const ReportServices& services, const core::Tournament& tournament, std::optional<qint64> round);

} // namespace bv::reports
