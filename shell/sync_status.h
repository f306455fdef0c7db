#pragma once

#include "core/utc_time.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <exception>
#include <optional>

namespace bv::store {
class WorkspaceController;
}

namespace bv::shell {

// What the synchronization chip reads of the controller and its session.
struct SyncStatusInput
{
    bool signedIn = false;
    bool sessionExpired = false;
    bool synchronizing = false;
    QString statusText;
    // The sentence of the last synchronization error, when there is one.
    std::optional<QString> lastError;
    std::optional<core::UtcTime> lastSynchronized;
    int pendingChanges = 0;
    int conflicts = 0;
    // The sentences of the downloaded records the last synchronization skipped, each naming its record.
    QStringList skippedRecords;

    static SyncStatusInput read(const store::WorkspaceController& controller);
};

// The state shown by the header's synchronization chip and its menu.
struct SyncStatus
{
    enum class Action
    {
        none,
        signIn,
        sync,
        review,
    };

    QString label;
    QString detail;
    // Material icon name of the state: cloud_off, cloud_upload, cloud_done, sync_problem or sync.
    QString icon;
    Action action = Action::none;
    QString actionText;
    // login, fact_check or sync.
    QString actionIcon;
    bool attention = false;
    bool working = false;

    QString tooltip() const { return QStringLiteral("Synchronization · ") + label; }
};

// The state for the input; the time of the last synchronization is written in the given zone
// ("Synced · Mar 5 14:07").
SyncStatus syncStatus(const SyncStatusInput& input, const QTimeZone& zone = QTimeZone::systemTimeZone());

// "Mar 5 14:07": abbreviated English month, day, 24-hour time, in that zone.
QString syncTimeText(const core::UtcTime& time, const QTimeZone& zone);

// The menu's width: 288, or 264 in a window narrower than 340.
int syncMenuWidth(int windowWidth);

} // namespace bv::shell
