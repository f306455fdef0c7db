/*
 * Turns the synchronization state into the texts, icon name and button state of the settings card,
 * and widths and text scales into layout choices. The functions keep no state between calls, and
 * only conflictTitle reads the controller. In accountSyncCard several conditions can hold at once,
 * so the order of its branches is what decides the card.
 */
#include "shell/settings_sync_card.h"

#include "store/workspace_controller.h"

#include <algorithm>

namespace bv::shell {

QString pendingChangesText(int pending)
{
    if (pending <= 0) {
        return {};
    }
    if (pending == 1) {
        return QStringLiteral("1 change waiting to sync");
    }
    return QStringLiteral("%1 changes waiting to sync").arg(pending);
}

AccountSyncCard accountSyncCard(const SyncStatusInput& input, const QTimeZone& zone)
{
    AccountSyncCard card;
    // Set before the branches, so the count also appears while signed out.
    card.pendingText = pendingChangesText(input.pendingChanges);
    if (!input.signedIn) {
        card.icon = QStringLiteral("computer");
        if (input.sessionExpired) {
            card.title = QStringLiteral("Session expired");
            card.detail = QStringLiteral("Sign in again to sync. Your local work is safe.");
        } else {
            card.title = QStringLiteral("Saved on this device");
            card.detail = QStringLiteral("Sign in to sync your tournaments across devices.");
        }
        card.syncButton = QStringLiteral("Sign in");
        card.syncEnabled = true;
        return card;
    }
    card.syncEnabled = !input.synchronizing;
    // Tests running before error, like the chain below, so that button and title agree. Conflicts
    // do not change the button: it stays "Sync now".
    card.syncButton = input.synchronizing ? QString::fromUtf16(u"Syncing…")
        : input.lastError                 ? QStringLiteral("Retry sync")
                                          : QStringLiteral("Sync now");
    if (input.synchronizing) {
        card.icon = QStringLiteral("sync");
        card.title = QString::fromUtf16(u"Syncing…");
        card.detail = input.statusText;
    } else if (input.lastError) {
        card.icon = QStringLiteral("cloud_off");
        card.title = QStringLiteral("Sync paused");
        card.detail = *input.lastError;
    } else if (input.conflicts > 0) {
        card.icon = QStringLiteral("sync_problem");
        card.title = QStringLiteral("Review conflicting changes");
        card.detail = QStringLiteral("Choose which version to keep below.");
    } else {
        const bool pending = input.pendingChanges > 0;
        card.icon = pending ? QStringLiteral("cloud_upload") : QStringLiteral("cloud_done");
        card.title = pending ? QStringLiteral("Ready to sync") : QStringLiteral("All changes saved");
        card.detail = input.lastSynchronized
            ? QStringLiteral("Last synced ") + syncTimeText(*input.lastSynchronized, zone)
            : QStringLiteral("Sync when you want to share changes across devices.");
    }
    // Skipped records follow the detail, one per line, in the signed-in states except a running
    // one, whose detail is progress text.
    if (!input.synchronizing && !input.skippedRecords.isEmpty()) {
        card.detail += u'\n' + input.skippedRecords.join(u'\n');
    }
    return card;
}

QString conflictTitle(const QString& key, const store::WorkspaceController& controller)
{
    if (const core::Tournament* tournament = controller.listedTournament(key)) {
        return tournament->name;
    }
    for (const core::DirectoryPlayer& player : controller.libraryPlayers()) {
        if (key == QStringLiteral("player/") + player.id()) {
            return player.player().name;
        }
    }
    for (const core::Series& series : controller.series()) {
        if (key == QStringLiteral("series/") + series.id) {
            return series.name;
        }
    }
    // Reached when the record is no longer listed; the raw key still gives the conflict a title.
    return key;
}

bool isRecordConflict(const QString& key)
{
    return key.contains(u'/');
}

bool settingsTwoColumns(qreal width, qreal textScale)
{
    // A scale below 1 counts as 1, so small text does not lower the needed width. At 1.4, 1150
    // gives about 821 and 13 px becomes 18.2, so two columns fit.
    return width / std::max<qreal>(1, textScale) >= 820 && 13 * textScale < 20;
}

bool themeTilesStacked(qreal cardWidth, qreal textScale)
{
    // Text alone forces the stack from a scale of about 1.54, the same limit at which
    // settingsTwoColumns gives up its second column.
    return cardWidth < 260 || 13 * textScale >= 20;
}

} // namespace bv::shell
