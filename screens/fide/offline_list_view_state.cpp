/*
 * Turns the state of the offline list controller into the texts and choices of the header button
 * and the dialog. Both functions only read the controller and return a fresh value, so callers
 * must ask again after a change. Each tests its conditions in order of priority, with a running
 * download first.
 */
#include "screens/fide/offline_list_view_state.h"

#include "players/fide/fide_records.h"
#include "players/fide/offline_fide_list_controller.h"

#include <QDateTime>
#include <QLocale>

namespace bv::players::fide {

namespace {

// A fixed locale keeps separators and month names in line with the English texts on any system:
// 2000000 becomes "2,000,000".
QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

OfflineListButtonState offlineListButtonState(const OfflineFideListController& controller)
{
    if (controller.isRunning()) {
        const qint64 expected = controller.playerCount();
        // Integer division rounds down, so 249 of 250 gives 99, and 100 appears only when the
        // counts meet. The check on expected also avoids a division by zero.
        const qint64 percent = expected > 0 ? controller.downloadedCount() * 100 / expected : 0;
        return {QStringLiteral("downloading"), QStringLiteral("Downloading %1%").arg(percent)};
    }
    if (controller.isNewerListAvailable()) {
        return {QStringLiteral("offline_pin"), QStringLiteral("Update offline list")};
    }
    if (controller.activeEntry()) {
        return {QStringLiteral("offline_pin"), QStringLiteral("Available offline")};
    }
    return {QStringLiteral("download_for_offline"), QStringLiteral("Download for offline")};
}

OfflineListDialogState offlineListDialogState(const OfflineFideListController& controller)
{
    OfflineListDialogState state;
    state.introduction = {
        QStringLiteral("Download the complete public list to search and add players without an internet connection."),
        QStringLiteral("The full list contains about two million players. Allow several GB of free storage and keep the "
                       "app open during download. You can pause and resume.")};
    if (const std::optional<FideListStatus> status = controller.activeStatus()) {
        state.activeSummary
            = english().toString(status->playerCount) + QStringLiteral(" players · ") + fideListSourceText(*status);
        if (status->downloadedAt) {
            // The stored instant is converted before its date is taken: 23:30 UTC on March 1 reads
            // as March 2 one hour further east.
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(status->downloadedAt->milliseconds()).toLocalTime();
            state.synchronizedText = QStringLiteral("Synchronized ") + english().toString(local.date(), QStringLiteral("MMM d, yyyy"));
        }
        state.deviceNote = QStringLiteral("This copy belongs to this device and browser. Refresh it before your next event.");
    }
    if (controller.isNewerListAvailable()) {
        state.newerListNote = QStringLiteral("A newer FIDE list is available.");
    }
    const qint64 expected = controller.playerCount();
    // The pending entry keeps the progress on show during a pause; 100 of 250 gives 0.4.
    if (expected > 0 && (controller.isRunning() || controller.pendingEntry())) {
        // The bar is capped at 1, while the text below shows the counts as they are.
        state.progress = std::min(1.0, static_cast<double>(controller.downloadedCount()) / static_cast<double>(expected));
        state.progressText = english().toString(controller.downloadedCount()) + QStringLiteral(" / ")
                             + english().toString(expected) + QStringLiteral(" players");
    }
    state.errorText = controller.errorText();
    // Removal is withheld while a download runs; a paused copy alone is enough to offer it.
    state.canRemove = !controller.isRunning() && (controller.activeEntry() || controller.pendingEntry());
    if (controller.isRunning()) {
        state.filledAction = OfflineListDialogState::FilledAction::pause;
        state.filledActionLabel = QStringLiteral("Pause download");
    } else if (controller.pendingEntry()) {
        // Tested before the active entry, so an interrupted refresh offers to resume even though
        // an older list is still active.
        state.filledAction = OfflineListDialogState::FilledAction::resume;
        state.filledActionLabel = QStringLiteral("Resume download");
    } else if (!controller.activeEntry()) {
        state.filledAction = OfflineListDialogState::FilledAction::download;
        state.filledActionLabel = QStringLiteral("Download list");
    } else {
        state.filledAction = OfflineListDialogState::FilledAction::refresh;
        state.filledActionLabel = QStringLiteral("Refresh list");
    }
    return state;
}

} // namespace bv::players::fide
