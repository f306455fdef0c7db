/*
 * Boils the controller and its session down to the words, icons and one action that the
 * synchronization chip shows. SyncStatusInput::read takes a snapshot of plain values, and
 * syncStatus maps such a snapshot to a result without touching the controller, so hand-made inputs
 * work as well. One if-chain picks the state, and its order is the priority. Attention, skipped
 * records and the action's icon are settled outside the chain, because they can hold in several of
 * its states.
 */
#include "shell/sync_status.h"

#include "store/account_session.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QDateTime>
#include <QLocale>

namespace bv::shell {

SyncStatusInput SyncStatusInput::read(const store::WorkspaceController& controller)
{
    const store::AccountSession& session = controller.session();
    SyncStatusInput input;
    input.signedIn = session.isSignedIn();
    input.sessionExpired = session.sessionExpired();
    input.synchronizing = session.syncRunning();
    input.statusText = session.syncStatus();
    // A null pointer means no error and leaves lastError empty; an error becomes its sentence
    // here, so syncStatus never handles exceptions.
    if (const std::exception_ptr error = session.lastSyncError()) {
        input.lastError = store::userErrorMessage(error);
    }
    input.lastSynchronized = session.lastSyncTime();
    input.pendingChanges = controller.outboxCount();
    input.conflicts = static_cast<int>(controller.conflicts().size());
    input.skippedRecords = session.syncNotices();
    return input;
}

QString syncTimeText(const core::UtcTime& time, const QTimeZone& zone)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(time.milliseconds(), QTimeZone::utc()).toTimeZone(zone);
    // A fixed locale keeps the month names English whatever language the system uses.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(local, QStringLiteral("MMM d HH:mm"));
}

SyncStatus syncStatus(const SyncStatusInput& input, const QTimeZone& zone)
{
    SyncStatus status;
    // Taken from the input, not from the branch chosen below: a run with one conflict reads
    // "Syncing" and still asks for attention.
    status.attention = input.sessionExpired || input.lastError.has_value() || input.conflicts > 0;
    status.working = input.synchronizing && input.signedIn;
    // The first match wins: with an error, one conflict and three pending changes the result is
    // "Sync paused" with "Retry".
    if (!input.signedIn) {
        status.label = input.sessionExpired ? QStringLiteral("Session expired") : QStringLiteral("Not signed in");
        status.detail = input.sessionExpired ? QString::fromUtf16(u"Session expired · work saved on this device")
                                             : QString::fromUtf16(u"Not signed in · saved on this device");
        status.icon = QStringLiteral("cloud_off");
        status.action = SyncStatus::Action::signIn;
        status.actionText = QStringLiteral("Sign in");
    } else if (input.synchronizing) {
        // The action stays none here, so a running synchronization offers nothing to start.
        status.label = QStringLiteral("Syncing");
        status.detail = input.statusText.isEmpty() ? QStringLiteral("Syncing") : input.statusText;
        status.icon = QStringLiteral("sync");
    } else if (input.lastError) {
        status.label = QStringLiteral("Sync paused");
        status.detail = QString::fromUtf16(u"Sync paused · ") + *input.lastError;
        status.icon = QStringLiteral("cloud_off");
        status.action = SyncStatus::Action::sync;
        status.actionText = QStringLiteral("Retry");
    } else if (input.conflicts > 0) {
        status.label = QStringLiteral("Conflicting changes need review");
        status.detail = status.label;
        status.icon = QStringLiteral("sync_problem");
        status.action = SyncStatus::Action::review;
        status.actionText = QStringLiteral("Review");
    } else if (input.pendingChanges >= 1) {
        // No singular form: "1 changes ready to sync".
        status.label = QStringLiteral("%1 changes ready to sync").arg(input.pendingChanges);
        status.detail = status.label;
        status.icon = QStringLiteral("cloud_upload");
        status.action = SyncStatus::Action::sync;
        status.actionText = QStringLiteral("Sync now");
    } else if (!input.lastSynchronized) {
        // Reached only with no pending change, so a missing time is the one thing left to report.
        status.label = QString::fromUtf16(u"Saved on this device · ready to sync");
        status.detail = status.label;
        status.icon = QStringLiteral("cloud_upload");
        status.action = SyncStatus::Action::sync;
        status.actionText = QStringLiteral("Sync now");
    } else {
        status.label = QStringLiteral("Synced");
        // The branch above took the case without a time, so the dereference has a value.
        status.detail = QString::fromUtf16(u"Synced · ") + syncTimeText(*input.lastSynchronized, zone);
        status.icon = QStringLiteral("cloud_done");
        status.action = SyncStatus::Action::sync;
        status.actionText = QStringLiteral("Sync now");
    }
    // A record the last run skipped stays in view until the next run, which names it no more.
    if (input.signedIn && !input.synchronizing && !input.skippedRecords.isEmpty()) {
        // Added after the chain, so the sentences follow whatever detail was chosen, each on its
        // own line, and the label stays as it was.
        status.attention = true;
        status.detail += u'\n' + input.skippedRecords.join(u'\n');
    }
    // Chosen apart from the action: a run with conflicts gets fact_check although its action is
    // none, while an error beside conflicts gets sync, which fits "Retry".
    if (!input.signedIn) {
        status.actionIcon = QStringLiteral("login");
    } else if (input.conflicts > 0 && !input.lastError) {
        status.actionIcon = QStringLiteral("fact_check");
    } else {
        status.actionIcon = QStringLiteral("sync");
    }
    return status;
}

int syncMenuWidth(int windowWidth)
{
    return windowWidth >= 340 ? 288 : 264;
}

} // namespace bv::shell
