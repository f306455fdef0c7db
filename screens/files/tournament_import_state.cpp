/*
 * Runs the choosing, checking and importing of files as coroutines over one list of entries, with
 * one busy flag that keeps them from overlapping. The public calls test the flag and hand over to
 * a private coroutine, which sets it, takes the files one at a time and clears it at the end.
 * Entries are looked up by id again after a wait, since a pointer into the list may not outlast
 * one. Duplicate marks are worked out anew when the list or a review changes, and the page learns
 * of it all through changed().
 */
#include "screens/files/tournament_import_state.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/errors.h"
#include "core/tournament.h"
#include "platform/file_dialogs.h"
#include "store/service_client.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace bv::screens {
namespace {

Q_LOGGING_CATEGORY(importPageLog, "bv.screens.import")

const QString ChoosingError = QStringLiteral("Files could not be opened. Choose files again to retry.");
const QString LimitsError =
    QStringLiteral("Choose up to 50 files, totaling at most 32 MB. Each file can be up to 4 MB.");

// Reads on a worker thread with a copy of the path. A failure is thrown there and travels through
// the future to the waiting coroutine; the exact cause goes to the log, while the organizer sees
// the general sentence.
QFuture<QByteArray> readInBackground(const QString& path)
{
    return store::finishedOnUiThread(QtConcurrent::run([path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCInfo(importPageLog) << "A chosen file could not be opened:" << file.errorString();
            throw core::LoadError(ChoosingError);
        }
        QByteArray bytes = file.readAll();
        // readAll() returns whatever it got before an error, so without this test a cut-off file
        // would pass as a complete one.
        if (file.error() != QFileDevice::NoError) {
            qCInfo(importPageLog) << "A chosen file could not be read:" << file.errorString();
            throw core::LoadError(ChoosingError);
        }
        return bytes;
    }));
}

// Waits without blocking the thread, so the event loop can repaint the page in the meantime.
QFuture<void> pauseOn(QObject* context, int milliseconds)
{
    // Dropped unfinished with its context, the promise cancels the future, which ends the waiting
    // coroutine.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Once this function returns, the lambda holds the last reference to the promise: it either
    // finishes it or takes it along when the timer goes away with the context.
    QTimer::singleShot(milliseconds, context, [promise] { promise->finish(); });
    return promise->future();
}

} // namespace

TournamentImportState::TournamentImportState(store::WorkspaceController& controller, Seams seams, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_seams(std::move(seams))
{
    // The one seam without a fallback. Each of the others is filled in below when the caller
    // leaves it empty.
    Q_ASSERT(m_seams.dialogs);
    if (!m_seams.readFile) {
        m_seams.readFile = readInBackground;
    }
    if (!m_seams.review) {
        m_seams.review = [](const files::ImportReviewRequest& request) {
            return store::finishedOnUiThread(files::reviewTournamentFileInBackground(request));
        };
    }
    if (!m_seams.store) {
        // Refers to the controller itself, not to the constructor's parameter, so it works after
        // the constructor returns. The controller must outlive this object.
        m_seams.store = [&controller](QList<core::Tournament> tournaments, QString fingerprint) {
            return files::storeImportedTournaments(controller, std::move(tournaments), std::move(fingerprint));
        };
    }
    if (!m_seams.pause) {
        // This object is the timer's context, so destroying the state also ends a pause that is
        // under way.
        m_seams.pause = [this](int milliseconds) {
            return pauseOn(this, milliseconds);
        };
    }
}

TournamentImportState::~TournamentImportState() = default;

QString TournamentImportState::dialogTitle()
{
    return QStringLiteral("Import tournaments");
}

QStringList TournamentImportState::dialogFilters()
{
    // Both cases: the desktop dialogs of Linux match the patterns case-sensitively.
    return {QStringLiteral("Tournament files (*.trf *.trfx *.fid *.txt *.json *.TRF *.TRFX *.FID *.TXT *.JSON)")};
}

// The pointer leads into m_files. Appending or removing an entry can invalidate it, so don't keep
// it across a co_await.
const ImportFileEntry* TournamentImportState::entry(int id) const
{
    const auto it =
        std::find_if(m_files.cbegin(), m_files.cend(), [id](const ImportFileEntry& e) { return e.id == id; });
    return it == m_files.cend() ? nullptr : &*it;
}

ImportFileEntry* TournamentImportState::find(int id)
{
    // The non-const begin() detaches the list when a copy shares its data, so a change through the
    // returned pointer doesn't reach that copy.
    const auto it = std::find_if(m_files.begin(), m_files.end(), [id](const ImportFileEntry& e) { return e.id == id; });
    return it == m_files.end() ? nullptr : &*it;
}

void TournamentImportState::notify()
{
    emit changed();
}

// Copies the items out, has them marked against each other and the workspace, and copies the
// labels back by index, which needs the marking to keep the order. The label is overwritten even
// with none, so a mark disappears with its cause: of two copies of a file the second is marked,
// and it loses the mark once the first is removed.
void TournamentImportState::markDuplicates()
{
    QList<files::ImportFileItem> items;
    items.reserve(m_files.size());
    for (const ImportFileEntry& e : std::as_const(m_files)) {
        items.append(e.item);
    }
    files::markDuplicateImportFiles(items, m_controller.tournaments());
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        m_files[i].item.duplicateLabel = items[i].duplicateLabel;
    }
}

// Choosing ------------------------------------------------------------------------------------------

QFuture<void> TournamentImportState::pickFiles()
{
    // A call during other work gets a finished future, so no second dialog opens and the caller
    // has no error to handle.
    if (m_busy) {
        return QtFuture::makeReadyFuture();
    }
    return pickSteps();
}

// Takes the choice through the dialog and the limits, then each file through pause, read, append
// and review. A cancelled dialog yields no paths, so neither branch runs and the list stays as it
// was. An exception ends the whole choice, but entries appended before it remain.
store::Task<void> TournamentImportState::pickSteps()
{
    m_busy = true;
    m_choosingFiles = true;
    m_pageError.clear();
    m_progressText = QString::fromUtf16(u"Choosing files…");
    m_progressValue.reset();
    notify();
    try {
        const QStringList paths =
            co_await m_seams.dialogs->chooseOpenFiles(dialogTitle(), dialogFilters(), /*multiple=*/true);
        // Sizes are collected before anything is read, so a choice beyond the limits is refused as
        // a whole. With 2 files listed, 49 more are refused and 48 are taken. A path that doesn't
        // exist counts as 0 bytes here and fails later, when it is read.
        QList<qint64> sizes;
        for (const QString& path : paths) {
            sizes.append(QFileInfo(path).size());
        }
        if (!paths.isEmpty() && exceedsImportLimits(m_files, sizes)) {
            m_pageError = LimitsError;
        } else if (!paths.isEmpty()) {
            // From here on a stop request is accepted; while the dialog is open there is no
            // current file to finish.
            m_choosingFiles = false;
            // Forgets a stop from an earlier run, which would otherwise end the loop before its
            // first file.
            m_stopRequested = false;
            const qsizetype n = paths.size();
            for (qsizetype i = 0; i < n && !m_stopRequested; ++i) {
                const QString name = QFileInfo(paths[i]).fileName();
                m_progressText = QString::fromUtf16(u"Checking %1 of %2 · %3").arg(i + 1).arg(n).arg(name);
                // The share of files already finished, without the current one: with four files
                // the bar goes 0, 0.25, 0.5, 0.75.
                m_progressValue = double(i) / double(n);
                notify();
                co_await m_seams.pause(FilePause);
                const QByteArray bytes = co_await m_seams.readFile(paths[i]);
                ImportFileEntry added;
                // Ids only count up and aren't given out again, so an id held across a wait can't
                // come to mean another file.
                added.id = m_nextId++;
                added.size = sizes[i];
                added.item.fileName = name;
                added.item.request.bytes = bytes;
                // Appended before its review, so the page lists the file while it is still being
                // checked. A file that can't be read doesn't get this far and leaves no entry.
                m_files.append(added);
                notify();
                co_await reviewSteps(added.id);
            }
            markDuplicates();
            // Counts the whole list, not this choice: a single file added to others stays closed,
            // while the first of three opens when a stop leaves it alone in the list.
            if (m_files.size() == 1) {
                m_files.first().expanded = true;
            }
        }
    } catch (const std::exception& error) {
        qCInfo(importPageLog) << "Choosing files failed:" << error.what();
        m_pageError = ChoosingError;
    }
    // Reached after success, refusal and caught failure alike. The fields are reset before
    // notify(), because the page reads them when the signal arrives.
    m_choosingFiles = false;
    m_busy = false;
    m_progressText.clear();
    m_progressValue.reset();
    notify();
}

// Reviewing ----------------------------------------------------------------------------------------

store::Task<void> TournamentImportState::reviewSteps(int id)
{
    const ImportFileEntry* current = entry(id);
    if (current == nullptr) {
        co_return;
    }
    // The settings of this moment; a review that throws leaves the entry as it was.
    files::ImportReview review = co_await m_seams.review(current->item.request);
    // The list may have changed during the wait, so the earlier pointer isn't used again. An entry
    // that is gone simply drops its review.
    ImportFileEntry* reviewed = find(id);
    if (reviewed == nullptr) {
        co_return;
    }
    reviewed->item.review = std::move(review);
    reviewed->item.importError.reset();
    // Cleared only now that the new review is stored. When the review throws, the flag stays set
    // and the file still asks for a check.
    reviewed->settingsChanged = false;
    ++reviewed->reviewGeneration;
    markDuplicates();
    notify();
}

QFuture<void> TournamentImportState::checkFile(int id)
{
    const ImportFileEntry* e = entry(id);
    // An imported file is left alone, since its tournaments are already stored.
    if (m_busy || e == nullptr || e->item.imported) {
        return QtFuture::makeReadyFuture();
    }
    return checkSteps(id);
}

store::Task<void> TournamentImportState::checkSteps(int id)
{
    m_busy = true;
    // The entry isn't tested for null here; checkFile() has found it just before and nothing has
    // waited since.
    m_progressText = QStringLiteral("Checking ") + entry(id)->fileName();
    m_progressValue.reset();
    notify();
    try {
        co_await reviewSteps(id);
    } catch (const std::exception& error) {
        // A broken worker: the file keeps its last review and can be checked again.
        qCWarning(importPageLog) << "The review of a file failed:" << error.what();
    }
    m_busy = false;
    m_progressText.clear();
    notify();
}

// Importing ----------------------------------------------------------------------------------------

QFuture<void> TournamentImportState::importSelected()
{
    if (m_busy || readyToImportCount(m_files) == 0) {
        return QtFuture::makeReadyFuture();
    }
    return importSteps();
}

// Settles the files by id before the first wait, so the total in the progress line stays the same
// although entries stop being ready as the run goes on.
store::Task<void> TournamentImportState::importSteps()
{
    QList<int> taken;
    for (const ImportFileEntry& e : std::as_const(m_files)) {
        if (isReadyToImport(e)) {
            taken.append(e.id);
        }
    }
    m_busy = true;
    m_stopRequested = false;
    m_pageError.clear();
    m_progressValue = 0.0;
    const qsizetype n = taken.size();
    for (qsizetype i = 0; i < n && !m_stopRequested; ++i) {
        // The entry still exists, because removeFile() refuses while the busy flag is set.
        m_progressText = QString::fromUtf16(u"Importing %1 of %2 · %3").arg(i + 1).arg(n).arg(entry(taken[i])->fileName());
        m_progressValue = double(i) / double(n);
        notify();
        co_await m_seams.pause(FilePause);
        ImportFileEntry* e = find(taken[i]);
        // Marked as a duplicate by the file stored before it: skipped.
        if (e == nullptr || !isReadyToImport(*e)) {
            continue;
        }
        try {
            const QList<core::Tournament> built = files::buildImportedTournaments(*e->item.review, e->fileName());
            // A file can hold several tournaments; the entry remembers the first one's id, for
            // opening it from the page later. The list must not be empty.
            const QString firstId = built.first().id;
            co_await m_seams.store(built, e->item.review->fingerprint);
            e = find(taken[i]);
            if (e != nullptr) {
                e->item.imported = true;
                e->importedTournamentId = firstId;
                e->item.importError.reset();
                e->expanded = false;
            }
        } catch (...) {
            // A failure stays with its own file and the loop goes on. The entry isn't marked as
            // imported, so a later run can take it again.
            e = find(taken[i]);
            if (e != nullptr) {
                // The current exception exists only inside this handler, so it is turned into a
                // sentence here.
                e->item.importError = store::userErrorMessage(std::current_exception());
                e->expanded = true;
            }
        }
        // Has to come before the next turn, whose readiness test relies on marks that already
        // count the file just stored.
        markDuplicates();
        notify();
    }
    m_busy = false;
    m_progressText.clear();
    m_progressValue.reset();
    notify();
}

// Interrupts nothing: the loops read the flag only before they start a file, so the current one
// runs to its end.
void TournamentImportState::requestStop()
{
    if (m_busy && !m_choosingFiles && !m_stopRequested) {
        m_stopRequested = true;
        notify();
    }
}

// Entries -----------------------------------------------------------------------------------------

void TournamentImportState::setSelected(int id, bool selected)
{
    ImportFileEntry* e = find(id);
    if (e == nullptr || !canChangeTick(*e, m_busy)) {
        return;
    }
    e->item.selected = selected;
    // The tick is part of the item that the marking looks at, so the labels are worked out again
    // after it changes.
    markDuplicates();
    notify();
}

void TournamentImportState::setExpanded(int id, bool expanded)
{
    ImportFileEntry* e = find(id);
    // An unchanged value sends no signal, so a page that hands the state's own value back while
    // repainting doesn't cause another repaint.
    if (e == nullptr || m_busy || e->expanded == expanded) {
        return;
    }
    e->expanded = expanded;
    notify();
}

void TournamentImportState::removeFile(int id)
{
    if (m_busy) {
        return;
    }
    const qsizetype removed =
        m_files.removeIf([id](const ImportFileEntry& e) { return e.id == id && !e.item.imported; });
    // Ids are unique, so one entry is removed or none. Imported files stay listed, and a call that
    // removes nothing sends no signal.
    if (removed > 0) {
        markDuplicates();
        notify();
    }
}

// Settings -----------------------------------------------------------------------------------------

ImportFileEntry* TournamentImportState::changeSettings(int id)
{
    ImportFileEntry* e = find(id);
    if (e == nullptr || m_busy || e->item.imported) {
        return nullptr;
    }
    // The duplicate label and the import error belong to the old settings and go at once, while
    // the old review stays until a new one replaces it. The signal is left to the caller, which
    // still has to write the new value.
    e->settingsChanged = true;
    e->item.duplicateLabel.reset();
    e->item.importError.reset();
    return e;
}

void TournamentImportState::reviewAfterChange(ImportFileEntry* e)
{
    // Null means that changeSettings() refused the change, so there is nothing to show or review.
    if (e == nullptr) {
        return;
    }
    // The id is copied first, because notify() runs the listeners' code and the pointer isn't
    // relied on after that.
    const int id = e->id;
    notify();
    // The future is not needed: the review runs on by itself, and the busy flag and changed() tell
    // when it is over.
    checkFile(id);
}

// The new value has to be written between the two calls: the first decides whether the entry may
// change, the second starts a review with the request as it then stands. The other choices and
// switches follow the same order.
void TournamentImportState::setEncoding(int id, files::TournamentFileEncoding encoding)
{
    ImportFileEntry* e = changeSettings(id);
    if (e != nullptr) {
        e->item.request.encoding = encoding;
    }
    reviewAfterChange(e);
}

void TournamentImportState::setRatingCategory(int id, core::RatingCategory category)
{
    ImportFileEntry* e = changeSettings(id);
    if (e != nullptr) {
        e->item.request.ratingCategory = category;
    }
    reviewAfterChange(e);
}

void TournamentImportState::setCompleted(int id, bool completed)
{
    ImportFileEntry* e = changeSettings(id);
    if (e != nullptr) {
        e->item.request.completed = completed;
    }
    reviewAfterChange(e);
}

void TournamentImportState::setUseLegacyScoring(int id, bool use)
{
    ImportFileEntry* e = changeSettings(id);
    if (e != nullptr) {
        e->item.request.useThreeOneZeroScoring = use;
    }
    reviewAfterChange(e);
}

void TournamentImportState::setUseTeamDefaults(int id, bool use)
{
    ImportFileEntry* e = changeSettings(id);
    if (e != nullptr) {
        e->item.request.useTeamDefaults = use;
    }
    reviewAfterChange(e);
}

// Doesn't start a review, so typing isn't interrupted by the busy flag. The entry keeps its mark
// for a new check until checkFile() succeeds. The text 7 gives 7, and a word such as seven gives
// 0.
void TournamentImportState::setPlannedRoundsText(int id, const QString& text)
{
    if (ImportFileEntry* e = changeSettings(id)) {
        e->item.request.plannedRounds = typedWholeNumber(text);
        notify();
    }
}

void TournamentImportState::setBoardsPerMatchText(int id, const QString& text)
{
    if (ImportFileEntry* e = changeSettings(id)) {
        e->item.request.boardCount = typedWholeNumber(text);
        notify();
    }
}

} // namespace bv::screens
