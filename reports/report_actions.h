#pragma once

// Saving and printing reports. Every action works on its own copy of the tournament, captures the
// printed-at time once (the same time serves every layout of a print preview) and reports failures
// through its future. Saving builds on a worker thread so the window never waits for a long
// report, and an error of the build fails it before any dialog opens. Printing lays the report out
// on a worker thread for the paper the print preview opens with, and again in the preview for every
// other paper picked there; it fails with the layout's error only when the user prints on paper the
// report cannot be made for. A cancelled dialog completes an action quietly.
//
// A new report needs only a ReportJob: its file name, its formats and a layout function; the
// team reports and the invoice save and print through saveReport() and printReport() as well.

#include "core/tournament.h"
#include "reports/layout/page_format.h"
#include "reports/layout/report_layout.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace bv::platform {
class FileDialogs;
class Printing;
} // namespace bv::platform

namespace bv::reports {

// What the report actions take from the application.
struct ReportServices
{
    // The application's assets folder (fonts, logo, flags).
    QString assetsFolder;
    std::shared_ptr<platform::FileDialogs> dialogs;
    std::shared_ptr<platform::Printing> printing;
    // The public page link of a tournament by id; none when it is not published (or no lookup).
    std::function<std::optional<QString>(const QString& tournamentId)> publicPageLink;
    // The current local time with its offset from UTC.
    std::function<QDateTime()> now;
};

// One report to save or print.
struct ReportJob
{
    // The proposed file name, ".pdf" included; also the print job's name.
    QString fileName;
    // The format a saved PDF is laid out in, and the one the print preview opens with.
    layout::PageFormat saveFormat;
    layout::PageFormat printFormat;
    // The one file type the save dialog offers; empty offers the plain save dialog.
    QString nameFilter = QStringLiteral("PDF files (*.pdf)");
    // Lays the report out for a format: on a worker thread when saving and for the paper the print
    // preview opens with, in the preview for every other paper shown there. It holds copies of
    // everything it reads. Throws core::Error with the
    // sentence to show.
    std::function<std::shared_ptr<const layout::ReportLayout>(const layout::PageFormat& format,
                                                              const layout::ReportFonts& fonts)>
        layout;
};

// Offers the bytes in the save dialog titled "Save PDF" with the proposed name and only PDF files
// (the plain save dialog for an empty filter), and writes them to the chosen path (an existing file is replaced whole).
// Fails with core::StateError "The PDF came out empty. Nothing was saved." for no bytes (before any dialog opens) and
// "The PDF could not be saved. Choose another folder and try again." when the file cannot be written. A cancelled
// dialog writes nothing and completes normally.
QFuture<void> savePdfFile(const std::shared_ptr<platform::FileDialogs>& dialogs,
                          const QString& fileName,
                          const QByteArray& bytes,
                          const QString& nameFilter = QStringLiteral("PDF files (*.pdf)"));

// Lays the job out in its save format and writes the PDF on a worker thread, then savePdfFile().
QFuture<void> saveReport(const ReportServices& services, ReportJob job);
// Sends the job to the printing service: the print preview opens with the print format and the
// job is laid out for every paper shown there. Completes when printed or cancelled.
QFuture<void> printReport(const ReportServices& services, ReportJob job);

// The reports of the screens, each on a copy of the tournament given (which the Standings section
// limits to the rounds it shows).
QFuture<void> saveStandingsPdf(const ReportServices& services, const core::Tournament& tournament);
QFuture<void> printStandings(const ReportServices& services, const core::Tournament& tournament);
QFuture<void>
savePairingsPdf(const ReportServices& services, const core::Tournament& tournament, const core::Round& round);
QFuture<void>
printPairings(const ReportServices& services, const core::Tournament& tournament, const core::Round& round);
// The pairings of the last round; fails with core::StateError "There is no round to report yet."
// for a tournament without rounds.
QFuture<void> saveLastRoundPairingsPdf(const ReportServices& services, const core::Tournament& tournament);
QFuture<void> saveCrossTablePdf(const ReportServices& services, const core::Tournament& tournament);
QFuture<void> printCrossTable(const ReportServices& services, const core::Tournament& tournament);

// The jobs behind those actions, for callers that run them their own way.
ReportJob standingsReportJob(const ReportServices& services, const core::Tournament& tournament);
ReportJob
pairingsReportJob(const ReportServices& services, const core::Tournament& tournament, const core::Round& round);
ReportJob crossTableReportJob(const ReportServices& services, const core::Tournament& tournament);

} // namespace bv::reports
