/*
 * Turns a tournament into a report job and runs that job either to a saved PDF or to the printing
 * service. The job builders read the clock and the public page link on the calling thread and
 * store copies in the job's layout function, which can then run later and on another thread. Both
 * runners load the fonts first and hand them to that function together with a page format. Saving
 * continues from the worker's bytes to the save dialog and the file, while printing passes on a
 * callback that lays out whichever paper is asked for.
 */
#include "reports/report_actions.h"

#include "core/errors.h"
#include "files/export_saving.h"
#include "platform/file_dialogs.h"
#include "platform/printing.h"
#include "reports/cross_table_report.h"
#include "reports/layout/pdf_output.h"
#include "reports/pairings_report.h"
#include "reports/report_assets.h"
#include "reports/report_document.h"
#include "reports/report_format.h"
#include "reports/standings_report.h"
#include "store/task.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace bv::reports {
namespace {

// Gives a future that has already finished with the error, so callers handle an early failure just
// like one from a worker. The promise must be finished before it is destroyed, because an
// unfinished one cancels its future.
QFuture<void> failed(const QException& error)
{
    QPromise<void> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

// What every report of a tournament reads besides it, looked up on the calling thread.
ReportSources sourcesFor(const ReportServices& services, const core::Tournament& tournament)
{
    ReportSources sources;
    sources.assetsFolder = services.assetsFolder;
    // Calling an empty std::function throws, so without a lookup the link simply keeps its
    // default.
    if (services.publicPageLink) {
        sources.publicPageLink = services.publicPageLink(tournament.id);
    }
    return sources;
}

// Falls back to the system clock when the services supply none. Each job builder calls this once
// and stores the result.
QDateTime nowOf(const ReportServices& services)
{
    return services.now ? services.now() : QDateTime::currentDateTime();
}

} // namespace

QFuture<void> savePdfFile(const std::shared_ptr<platform::FileDialogs>& dialogs,
                          const QString& fileName,
                          const QByteArray& bytes,
                          const QString& nameFilter)
{
    // An empty document must never end as an empty file behind a confirmed save.
    if (bytes.isEmpty()) {
        return failed(core::StateError(QStringLiteral("The PDF came out empty. Nothing was saved.")));
    }
    const QString title = QStringLiteral("Save PDF");
    // The filter decides which dialog call is made; both give an optional path, so the rest is the
    // same for either.
    QFuture<std::optional<QString>> chosen = nameFilter.isEmpty()
                                                 ? dialogs->chooseSaveFile(title, fileName)
                                                 : dialogs->chooseSaveFileOfType(title, fileName, nameFilter);
    // The bytes are captured by value because the caller's reference may be gone when the user
    // answers, and the captured pointer keeps the dialog service alive until then. An exception
    // thrown while writing becomes the failure of the returned future; no path means there is
    // nothing to write.
    return chosen.then([dialogs, bytes](const std::optional<QString>& path) {
        if (path) {
            files::writeChosenFile(
                *path, bytes, QStringLiteral("The PDF could not be saved. Choose another folder and try again."));
        }
    });
}

QFuture<void> saveReport(const ReportServices& services, ReportJob job)
{
    layout::ReportFonts fonts;
    // The fonts are loaded on the calling thread. A core::Error becomes a failed future here, so
    // the caller needs no separate catch for it.
    try {
        fonts = loadReportFonts(services.assetsFolder);
    } catch (const core::Error& error) {
        return failed(error);
    }
    // Owns copies of the job and the fonts, since the worker may still run after this function has
    // returned. The layout returned by the job lives until the end of the full expression, long
    // enough for writePdf() to read it.
    auto build = [job, fonts] {
        return layout::writePdf(*job.layout(job.saveFormat, fonts));
    };
    // Only these values are carried over to the continuation; the services reference may no longer
    // be valid when the build ends.
    std::shared_ptr<platform::FileDialogs> dialogs = services.dialogs;
    const QString fileName = job.fileName;
    const QString nameFilter = job.nameFilter;
    // The document is built on a worker and handed to the UI thread, where the save dialog opens.
    return store::finishedOnUiThread(QtConcurrent::run(std::move(build)))
        .then([dialogs, fileName, nameFilter](const QByteArray& bytes) {
            // Returns a future of its own, so the chain would be a future within a future;
            // unwrap() flattens it, and the caller's future ends only after the dialog and the
            // writing. If the build threw, this step is skipped and the error passes on.
            return savePdfFile(dialogs, fileName, bytes, nameFilter);
        })
        .unwrap();
}

QFuture<void> printReport(const ReportServices& services, ReportJob job)
{
    layout::ReportFonts fonts;
    try {
        fonts = loadReportFonts(services.assetsFolder);
    } catch (const core::Error& error) {
        return failed(error);
    }
    platform::PrintRequest request;
    request.jobName = job.fileName;
    request.initialFormat = job.printFormat.toPageLayout();
    // May be called repeatedly, once for each paper to lay out. It holds the layout function and
    // the loaded fonts itself, so later calls neither reload the fonts nor depend on this
    // function's locals.
    request.layout = [layoutFor = job.layout,
                      fonts](const QPageLayout& chosen) -> std::shared_ptr<const platform::PrintableDocument> {
        return layoutFor(layout::PageFormat::fromPageLayout(chosen), fonts);
    };
    // The bool result is dropped, so either answer completes the action normally. A failed print
    // future skips this step and keeps its error.
    return services.printing->print(std::move(request)).then([](bool) {});
}

ReportJob standingsReportJob(const ReportServices& services, const core::Tournament& tournament)
{
    const ReportSources sources = sourcesFor(services, tournament);
    const QDateTime printedAt = nowOf(services);
    ReportJob job;
    job.fileName = standingsFileName(tournament);
    job.saveFormat = layout::a4Portrait();
    // The preview opens with two-centimetre margins, while the saved file uses the default margins
    // of a4Portrait().
    job.printFormat = layout::a4Portrait(layout::twoCentimetreMargins());
    // The captures are copies, so the job stays usable after the caller's tournament has changed
    // or gone. Each run passes on a fresh deepCopy() instead of the captured object.
    job.layout = [tournament, printedAt, sources](const layout::PageFormat& format, const layout::ReportFonts& fonts) {
        return layoutStandingsReport(tournament.deepCopy(), printedAt, sources, fonts, format);
    };
    return job;
}

ReportJob
pairingsReportJob(const ReportServices& services, const core::Tournament& tournament, const core::Round& round)
{
    const ReportSources sources = sourcesFor(services, tournament);
    const QDateTime printedAt = nowOf(services);
    ReportJob job;
    job.fileName = pairingsFileName(tournament, round);
    job.saveFormat = layout::a4Portrait();
    job.printFormat = layout::a4Portrait(layout::twoCentimetreMargins());
    job.layout = [tournament, round, printedAt, sources](const layout::PageFormat& format,
                                                         const layout::ReportFonts& fonts) {
        // The round is duplicated by writing it to JSON and reading it back, so a field of the
        // round reaches the report only if it survives that round trip.
        return layoutPairingsReport(
            tournament.deepCopy(), core::Round::fromJson(round.toJson()), printedAt, sources, fonts, format);
    };
    return job;
}

ReportJob crossTableReportJob(const ReportServices& services, const core::Tournament& tournament)
{
    const ReportSources sources = sourcesFor(services, tournament);
    const QDateTime printedAt = nowOf(services);
    ReportJob job;
    job.fileName = crossTableFileName(tournament);
    // Saving and printing use the same page format here, unlike the A4 portrait reports with their
    // wider print margins.
    job.saveFormat = crossTablePageFormat();
    job.printFormat = crossTablePageFormat();
    job.layout = [tournament, printedAt, sources](const layout::PageFormat& format, const layout::ReportFonts& fonts) {
        return layoutCrossTableReport(tournament.deepCopy(), printedAt, sources, fonts, format);
    };
    return job;
}

QFuture<void> saveStandingsPdf(const ReportServices& services, const core::Tournament& tournament)
{
    // The job is built anew for each action, so its printed-at time is that of this call.
    return saveReport(services, standingsReportJob(services, tournament));
}

QFuture<void> printStandings(const ReportServices& services, const core::Tournament& tournament)
{
    return printReport(services, standingsReportJob(services, tournament));
}

QFuture<void>
savePairingsPdf(const ReportServices& services, const core::Tournament& tournament, const core::Round& round)
{
    return saveReport(services, pairingsReportJob(services, tournament, round));
}

QFuture<void>
printPairings(const ReportServices& services, const core::Tournament& tournament, const core::Round& round)
{
    return printReport(services, pairingsReportJob(services, tournament, round));
}

QFuture<void> saveLastRoundPairingsPdf(const ReportServices& services, const core::Tournament& tournament)
{
    // last() requires a list that is not empty, so this check has to come first.
    if (tournament.rounds.isEmpty()) {
        return failed(core::StateError(QStringLiteral("There is no round to report yet.")));
    }
    // Takes the last round in list order, whether published or still a draft. Passing a reference
    // into the list is enough, because the job copies the round before this call returns.
    return savePairingsPdf(services, tournament, tournament.rounds.last());
}

QFuture<void> saveCrossTablePdf(const ReportServices& services, const core::Tournament& tournament)
{
    return saveReport(services, crossTableReportJob(services, tournament));
}

QFuture<void> printCrossTable(const ReportServices& services, const core::Tournament& tournament)
{
    return printReport(services, crossTableReportJob(services, tournament));
}

} // namespace bv::reports
