#pragma once

// What the Settings section shows, as plain functions: the "Account & sync" card's status box,
// pending count and buttons, the titles of the conflicts, and the section's breakpoints.

#include "shell/sync_status.h"

#include <QString>
#include <QTimeZone>

namespace bv::store {
class WorkspaceController;
}

namespace bv::shell {

struct AccountSyncCard
{
    // Material icon, title and detail of the status box.
    QString icon;
    QString title;
    QString detail;
    // "1 change waiting to sync", "3 changes waiting to sync"; empty with nothing pending.
    QString pendingText;
    // Signed in: "Sync now", "Retry sync" or "Syncing…" (disabled); beside it "Manage profile".
    // Signed out: a single "Sign in".
    QString syncButton;
    bool syncEnabled = false;
};

// The first state that applies: signed out (session expired or not), syncing, sync paused by an
// error, conflicts to review, then ready or saved, with the last synchronization in local time.
AccountSyncCard accountSyncCard(const SyncStatusInput& input, const QTimeZone& zone = QTimeZone::systemTimeZone());
QString pendingChangesText(int pending);

// The title of a conflict: the listed tournament with that id, else the "My players" record
// ("player/<id>") or the series ("series/<id>") of the key, else the key itself.
QString conflictTitle(const QString& key, const store::WorkspaceController& controller);
// Player and series conflicts ("kind/id") choose a version; a tournament keeps both.
bool isRecordConflict(const QString& key);

// Two columns (6 and 5 parts of 11) from 820 (width over the text scale) while 13 px text stays
// under 20 px.
bool settingsTwoColumns(qreal width, qreal textScale);
// The three theme tiles stand in a column when the card is narrower than 260 or 13 px text
// reaches 20 px, else in a row.
bool themeTilesStacked(qreal cardWidth, qreal textScale);

} // namespace bv::shell
