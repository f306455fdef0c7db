/*
 * Checks the card's texts and the layout limits as plain function calls, with no window, service
 * or controller. The first test runs a table of inputs through accountSyncCard, many of them
 * copies of an earlier input with one field changed, so that a row shows which condition wins when
 * several hold. The second probes both sides of the width and text-size limits.
 */
#include "shell/settings_sync_card.h"

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

TEST(AccountSyncCard, theFirstStateThatAppliesIsShown)
{
    // 13:07 UTC is 14:07 in Budapest, which is one hour ahead in early March. The zone is passed
    // explicitly, so the expected text does not depend on the machine's own zone.
    const core::UtcTime synced = *core::UtcTime::parse(QStringLiteral("2025-03-05T13:07:00.000Z"));
    const QTimeZone zone("Europe/Budapest");
    struct Case
    {
        // Names the row in a failure message, since the checks in the loop are shared by the whole
        // table.
        const char* what;
        SyncStatusInput input;
        QString icon;
        QString title;
        QString detail;
        QString button;
        bool enabled;
    };
    SyncStatusInput signedOut;
    signedOut.pendingChanges = 3;
    SyncStatusInput expired = signedOut;
    expired.sessionExpired = true;
    SyncStatusInput running;
    running.signedIn = true;
    running.synchronizing = true;
    running.statusText = QStringLiteral("Uploading 2 of 5");
    // The error is set although the run is in progress: the row must still show "Syncing…", which
    // proves that running outranks an error.
    running.lastError = QStringLiteral("Could not download server changes. Try again later.");
    // Only the running flag differs from the input before, so the same error now surfaces as "Sync
    // paused", and the leftover progress text must not appear.
    SyncStatusInput paused = running;
    paused.synchronizing = false;
    SyncStatusInput conflicts;
    conflicts.signedIn = true;
    conflicts.conflicts = 2;
    // A last synchronization is known, yet the expected detail is the instruction to choose a
    // version, not the time.
    conflicts.lastSynchronized = synced;
    SyncStatusInput ready;
    ready.signedIn = true;
    ready.pendingChanges = 1;
    SyncStatusInput saved;
    saved.signedIn = true;
    saved.lastSynchronized = synced;
    const QString skipped = QStringLiteral(R"(The series "Cup" from the server was skipped. Enter a series name.)");
    SyncStatusInput skipping = saved;
    skipping.skippedRecords = {skipped};
    // With a run in progress the skipped record must stay out of the detail, which is only the
    // progress text.
    SyncStatusInput runningAgain = running;
    runningAgain.skippedRecords = {skipped};
    const QList<Case> cases = {
        {"signed out", signedOut, QStringLiteral("computer"), QStringLiteral("Saved on this device"),
         QStringLiteral("Sign in to sync your tournaments across devices."), QStringLiteral("Sign in"), true},
        {"expired", expired, QStringLiteral("computer"), QStringLiteral("Session expired"),
         QStringLiteral("Sign in again to sync. Your local work is safe."), QStringLiteral("Sign in"), true},
        {"running", running, QStringLiteral("sync"), QString::fromUtf16(u"Syncing…"), QStringLiteral("Uploading 2 of 5"),
         QString::fromUtf16(u"Syncing…"), false},
        {"paused", paused, QStringLiteral("cloud_off"), QStringLiteral("Sync paused"),
         QStringLiteral("Could not download server changes. Try again later."), QStringLiteral("Retry sync"), true},
        {"conflicts", conflicts, QStringLiteral("sync_problem"), QStringLiteral("Review conflicting changes"),
         QStringLiteral("Choose which version to keep below."), QStringLiteral("Sync now"), true},
        {"ready, never synced", ready, QStringLiteral("cloud_upload"), QStringLiteral("Ready to sync"),
         QStringLiteral("Sync when you want to share changes across devices."), QStringLiteral("Sync now"), true},
        {"saved", saved, QStringLiteral("cloud_done"), QStringLiteral("All changes saved"),
         QStringLiteral("Last synced Mar 5 14:07"), QStringLiteral("Sync now"), true},
        {"saved with a skipped record", skipping, QStringLiteral("cloud_done"), QStringLiteral("All changes saved"),
         QStringLiteral("Last synced Mar 5 14:07\n") + skipped, QStringLiteral("Sync now"), true},
        {"running names no skipped record", runningAgain, QStringLiteral("sync"), QString::fromUtf16(u"Syncing…"),
         QStringLiteral("Uploading 2 of 5"), QString::fromUtf16(u"Syncing…"), false},
    };
    for (const Case& c : cases) {
        const AccountSyncCard card = accountSyncCard(c.input, zone);
        EXPECT_EQ(card.icon, c.icon) << c.what;
        EXPECT_EQ(card.title, c.title) << c.what;
        EXPECT_EQ(card.detail, c.detail) << c.what;
        EXPECT_EQ(card.syncButton, c.button) << c.what;
        EXPECT_EQ(card.syncEnabled, c.enabled) << c.what;
    }
    // The signed-out input still reports its three changes. The default zone does no harm here, as
    // the pending text contains no time.
    EXPECT_EQ(accountSyncCard(signedOut).pendingText, QStringLiteral("3 changes waiting to sync"));
    EXPECT_EQ(accountSyncCard(ready).pendingText, QStringLiteral("1 change waiting to sync"));
    EXPECT_TRUE(accountSyncCard(saved).pendingText.isEmpty());
}

TEST(AccountSyncCard, breakpointsOfTheSection)
{
    EXPECT_FALSE(settingsTwoColumns(819, 1));
    EXPECT_TRUE(settingsTwoColumns(820, 1));
    // Larger text: the width counts divided by the scale, and 13 px may not reach 20 px.
    EXPECT_FALSE(settingsTwoColumns(1200, 1.5));
    // 1150 / 1.4 is about 821 and passes, while 1100 / 1.4 is about 786 and fails. The 1200 above
    // fails on width alone: 1200 / 1.5 is 800, though 13 px text at 19.5 is still under 20.
    EXPECT_TRUE(settingsTwoColumns(1150, 1.4));
    EXPECT_FALSE(settingsTwoColumns(1100, 1.4));
    EXPECT_TRUE(themeTilesStacked(259, 1));
    EXPECT_FALSE(themeTilesStacked(260, 1));
    // The card is wide enough, but 13 * 1.54 is 20.02, so the text size alone stacks the tiles.
    EXPECT_TRUE(themeTilesStacked(400, 1.54));
    EXPECT_TRUE(isRecordConflict(QStringLiteral("player/7")));
    // A bare id without a slash is a tournament's key; its hyphens do not matter.
    EXPECT_FALSE(isRecordConflict(QStringLiteral("10000000-0000-4000-8000-00000000000a")));
}

} // namespace
} // namespace bv::shell
