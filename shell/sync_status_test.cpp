/*
 * Checks the mapping from SyncStatusInput to SyncStatus, the written time and the menu width on
 * hand-made values, with no controller or widget. The main test derives its inputs from a
 * signed-in base, sets fields that compete with each other, and compares the outcome with a table
 * of expected results. Zones are passed in explicitly, so the expected times do not depend on the
 * machine's own.
 */
#include "shell/sync_status.h"

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

// The base of most cases: signed in and everything else at its default, which by itself gives the
// state of an account that has never synchronized.
SyncStatusInput signedIn()
{
    SyncStatusInput input;
    input.signedIn = true;
    return input;
}

// Each row pairs an input with the whole status expected of it, so a change in the order of the
// branches shows up as a wrong label, action or icon.
TEST(SyncStatus, stateTableFirstMatchWins)
{
    const QTimeZone utc = QTimeZone::utc();
    const auto synced = core::UtcTime::parse(QStringLiteral("2026-03-05T14:07:00.000Z"));
    struct Case
    {
        const char* name;
        SyncStatusInput input;
        // UTF-16, because labels and details contain the middle dot; the icon names and action
        // texts are plain ASCII and are compared as Latin-1.
        const char16_t* label;
        const char16_t* detail;
        const char* icon;
        SyncStatus::Action action;
        const char* actionText;
        const char* actionIcon;
        bool attention;
        bool working;
    };
    // signedIn stays false: an expired session is told apart inside the signed-out branch.
    SyncStatusInput expired;
    expired.sessionExpired = true;
    // Error, pending changes and a conflict together, so the row passes only if the error is
    // tested first.
    SyncStatusInput error = signedIn();
    error.lastError = QStringLiteral("Connection unavailable. Please try again.");
    error.pendingChanges = 3;
    error.conflicts = 1;
    SyncStatusInput conflicts = signedIn();
    conflicts.pendingChanges = 3;
    conflicts.conflicts = 1;
    SyncStatusInput pending = signedIn();
    // One is the lowest count that matches, and it pins the wording without a singular form; the
    // time set below shows that pending changes also come before "Synced".
    pending.pendingChanges = 1;
    pending.lastSynchronized = synced;
    SyncStatusInput never = signedIn();
    SyncStatusInput done = signedIn();
    done.lastSynchronized = synced;
    SyncStatusInput running = signedIn();
    running.synchronizing = true;
    // The conflict must not change the label of a run, but it still sets attention and the
    // action's icon.
    running.conflicts = 1;
    SyncStatusInput progress = running;
    progress.statusText = QStringLiteral("Uploading 2 of 5");
    // Copied from the running case, so its conflict has to be cleared, or this row would ask for
    // attention as well.
    progress.conflicts = 0;
    const QString skipped =
        QStringLiteral(R"(The tournament "Open" from the server was skipped. Amount is outside the supported range.)");
    // Built on the synchronized case: the label stays "Synced", while the detail gains a second
    // line and attention is set.
    SyncStatusInput skipping = done;
    skipping.skippedRecords = {skipped};
    // The list is still filled while a new run is under way, and the row expects neither the
    // sentence nor attention.
    SyncStatusInput runningAgain = progress;
    runningAgain.skippedRecords = {skipped};
    // Kept in a named variable because the table stores only a pointer to its characters, which
    // must stay valid until the loop has ended.
    const std::u16string syncedAndSkipped = u"Synced · Mar 5 14:07\n" + skipped.toStdU16String();

    // The values are positional and follow the fields of Case; the two flags at the end are
    // attention, then working.
    const Case cases[] = {
        {"signed out", {}, u"Not signed in", u"Not signed in · saved on this device", "cloud_off",
         SyncStatus::Action::signIn, "Sign in", "login", false, false},
        {"expired", expired, u"Session expired", u"Session expired · work saved on this device", "cloud_off",
         SyncStatus::Action::signIn, "Sign in", "login", true, false},
        {"error before conflicts and pending", error, u"Sync paused",
         u"Sync paused · Connection unavailable. Please try again.", "cloud_off", SyncStatus::Action::sync, "Retry",
         "sync", true, false},
        {"conflicts before pending", conflicts, u"Conflicting changes need review", u"Conflicting changes need review",
         "sync_problem", SyncStatus::Action::review, "Review", "fact_check", true, false},
        {"one pending change", pending, u"1 changes ready to sync", u"1 changes ready to sync", "cloud_upload",
         SyncStatus::Action::sync, "Sync now", "sync", false, false},
        {"never synchronized", never, u"Saved on this device · ready to sync", u"Saved on this device · ready to sync",
         "cloud_upload", SyncStatus::Action::sync, "Sync now", "sync", false, false},
        {"synced", done, u"Synced", u"Synced · Mar 5 14:07", "cloud_done", SyncStatus::Action::sync, "Sync now",
         "sync", false, false},
        {"running with conflicts", running, u"Syncing", u"Syncing", "sync", SyncStatus::Action::none, "", "fact_check",
         true, true},
        {"running with progress", progress, u"Syncing", u"Uploading 2 of 5", "sync", SyncStatus::Action::none, "",
         "sync", false, true},
        {"synced with a skipped record", skipping, u"Synced", syncedAndSkipped.c_str(), "cloud_done",
         SyncStatus::Action::sync, "Sync now", "sync", true, false},
        {"running names no skipped record", runningAgain, u"Syncing", u"Uploading 2 of 5", "sync",
         SyncStatus::Action::none, "", "sync", false, true},
    };
    // EXPECT lets the remaining fields and rows run after a mismatch, and the case's name in the
    // output tells which row failed.
    for (const Case& c : cases) {
        const SyncStatus s = syncStatus(c.input, utc);
        EXPECT_EQ(s.label, QString::fromUtf16(c.label)) << c.name;
        EXPECT_EQ(s.detail, QString::fromUtf16(c.detail)) << c.name;
        EXPECT_EQ(s.icon, QString::fromLatin1(c.icon)) << c.name;
        EXPECT_EQ(s.action, c.action) << c.name;
        EXPECT_EQ(s.actionText, QString::fromLatin1(c.actionText)) << c.name;
        EXPECT_EQ(s.actionIcon, QString::fromLatin1(c.actionIcon)) << c.name;
        EXPECT_EQ(s.attention, c.attention) << c.name;
        EXPECT_EQ(s.working, c.working) << c.name;
    }
    // A default input is signed out; the tooltip is built from the label, not from the longer
    // detail.
    EXPECT_EQ(syncStatus({}, utc).tooltip(), QString::fromUtf16(u"Synchronization · Not signed in"));
}

TEST(SyncStatus, timeIsWrittenInLocalTime)
{
    const auto time = core::UtcTime::parse(QStringLiteral("2026-03-05T14:07:00.000Z"));
    // Budapest is one hour ahead of UTC in early March, so 14:07 becomes 15:07.
    EXPECT_EQ(syncTimeText(*time, QTimeZone("Europe/Budapest")), QStringLiteral("Mar 5 15:07"));
    // A morning time shows that the hour keeps its leading zero.
    EXPECT_EQ(syncTimeText(*core::UtcTime::parse(QStringLiteral("2026-11-30T09:05:00.000Z")), QTimeZone::utc()),
              QStringLiteral("Nov 30 09:05"));
}

// The two widths on either side of the limit: 340 itself already gets the wide menu.
TEST(SyncStatus, menuWidth)
{
    EXPECT_EQ(syncMenuWidth(339), 264);
    EXPECT_EQ(syncMenuWidth(340), 288);
}

} // namespace
} // namespace bv::shell
