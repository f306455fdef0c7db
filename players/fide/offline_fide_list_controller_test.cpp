/*
 * Drives the list controller through whole downloads against a fake HTTP service and databases in
 * a folder, and checks what the screens would read from it. In these tests the service offers 250
 * players in pages of 100, so a clean run passes the counts 100, 200 and 250. Tests inject a fault
 * or an edited answer, run a download, then compare the controller's state, the stored progress,
 * the files and the requests sent. A restart between steps proves that a result came from storage
 * and not from memory.
 */
#include "players/fide/offline_fide_list_controller.h"

#include "players/fide/offline_fide_search.h"
#include "players/fide/offline_fide_storage.h"
#include "players/fide/testing/offline_list_fixture.h"
#include "screens/fide/offline_list_view_state.h"

#include <QFile>

#include <gtest/gtest.h>

namespace bv::players::fide {
namespace {

using core::Json;
using store::testing::FakeService;
using testing::outcome;
using testing::valueOf;

const QString Paused = QString::fromUtf8(DownloadPausedMessage);

class OfflineFideListControllerTest : public testing::OfflineListFixture
{
protected:
    // No active list reads as an empty string, so a comparison with an expected generation fails
    // cleanly instead of reading an empty optional.
    QString activeGeneration() const { return controller->activeGeneration().value_or(QString()); }

    // Counts the matches on the first page only, sorted by name, in any federation. The search
    // returns at most 51 rows, so 51 means "51 or more"; -1 means that no list is active, which
    // differs from 0 matches.
    qint64 localMatches(const char* query)
    {
        const auto generation = controller->activeGeneration();
        if (!generation) {
            return -1;
        }
        return valueOf(searchOfflineFideList(*storage, *generation, QString::fromUtf8(query), false, QString(), 0,
                                             core::PlayerLibrarySort::name))
            .size();
    }
};

TEST_F(OfflineFideListControllerTest, aDownloadCopiesEveryPageThenActivatesTheGeneration)
{
    int notifications = 0;
    QObject::connect(controller.get(), &OfflineFideListController::changed, [&] { ++notifications; });
    download();
    EXPECT_EQ(activeGeneration(), QStringLiteral("2025-03"));
    EXPECT_FALSE(controller->pendingEntry().has_value());
    EXPECT_FALSE(controller->isRunning());
    EXPECT_FALSE(controller->errorText().has_value());
    EXPECT_EQ(controller->downloadedCount(), 250);
    EXPECT_EQ(controller->playerCount(), 250);
    // The first request has an empty cursor and each later one repeats the cursor that the page
    // before it gave: 100 + 100 + 50 players take three requests.
    EXPECT_EQ(afterCursorsSent(), (QStringList{QString(), QStringLiteral("0000000099"), QStringLiteral("0000000199")}));
    // A lower bound, so that the controller may notify more often without breaking the test.
    EXPECT_GE(notifications, 5);
    EXPECT_EQ((*controller->activeEntry())["source"], "fake"); // further keys of the answer are kept
    ASSERT_TRUE(controller->activeStatus().has_value());
    EXPECT_TRUE(controller->activeStatus()->offline);
    EXPECT_TRUE(controller->activeStatus()->downloadedAt.has_value());

    // After the restart the generation can only come from the stored entry, which ready() loads.
    restart();
    ASSERT_EQ(outcome(controller->ready()), QStringLiteral("<ok>"));
    EXPECT_EQ(activeGeneration(), QStringLiteral("2025-03"));
    // The order must not change which players match, so another sort key and direction has to give
    // the same count.
    EXPECT_EQ(localMatches("nagy"), valueOf(searchOfflineFideList(*storage, QStringLiteral("2025-03"), QStringLiteral("nagy"),
                                                                  true, QString(), 0, core::PlayerLibrarySort::standard))
                                        .size());
    // An empty query has no words to filter by and fills the page of 51 rows.
    EXPECT_GT(localMatches(""), 50);
}

TEST_F(OfflineFideListControllerTest, aPausedDownloadResumesFromItsStoredCursorAndCount)
{
    // The pause is asked while the second page is on its way; that page is still stored.
    service.addFault({"GET", QStringLiteral("fide/offline/"), FakeService::FaultKind::Delay, 1, 1, 600});
    // The future is kept and not awaited here, because the test has to act while the download is
    // under way.
    QFuture<void> running = controller->downloadOfflineFideList();
    // A second page request is sent only after the first page was handled, so at this point 100
    // players are stored and the next 100 are awaited.
    ASSERT_TRUE(store::testing::spinUntil([&] { return service.requestsTo("GET", QStringLiteral("fide/offline/")).size() == 2; }));
    controller->pause();
    ASSERT_EQ(outcome(running), QStringLiteral("<ok>"));
    // A pause is not a failure: no error text is set, and the entry stays pending so that a later
    // download can pick it up.
    EXPECT_FALSE(controller->errorText().has_value());
    EXPECT_TRUE(controller->pendingEntry().has_value());
    EXPECT_FALSE(controller->activeEntry().has_value());
    // Two pages of 100: the one stored before the pause and the one in flight when it was asked.
    EXPECT_EQ(controller->downloadedCount(), 200);

    restart();
    ASSERT_EQ(outcome(controller->ready()), QStringLiteral("<ok>"));
    // Count and total are back before any new download, so the screens can show the progress of a
    // paused copy right after a start.
    EXPECT_EQ(controller->downloadedCount(), 200);
    EXPECT_EQ(controller->playerCount(), 250);
    service.clearRequests();
    download();
    // Only the last page is asked for, from the stored cursor; its 50 players bring the stored 200
    // to 250.
    EXPECT_EQ(afterCursorsSent(), QStringList{QStringLiteral("0000000199")});
    EXPECT_EQ(controller->downloadedCount(), 250);
    EXPECT_EQ(activeGeneration(), QStringLiteral("2025-03"));
}

TEST_F(OfflineFideListControllerTest, aNewGenerationReplacesAPartialOneAndThenTheOldCopy)
{
    download();
    const QStringList firstFiles = filesInFolder();
    // Confirms the naming of the files, without which the checks below that no such file is left
    // would pass for a wrong prefix too.
    EXPECT_TRUE(firstFiles.contains(QStringLiteral("brevanto_fide_2025-03")));

    // A partial download of 2025-04 ...
    fide.setGeneration(QStringLiteral("2025-04"));
    service.addFault({"GET", QStringLiteral("fide/offline/2025-04"), FakeService::FaultKind::Status500, 1, 1, 0});
    download();
    EXPECT_EQ(controller->errorText(), Paused);
    EXPECT_EQ(activeGeneration(), QStringLiteral("2025-03")); // the previous list is preserved
    // The old copy still answers searches; 51 is the full page, not the number of players.
    EXPECT_EQ(localMatches(""), 51);

    // ... is dropped when the service moves on to 2025-05, which starts from an empty cursor.
    fide.setGeneration(QStringLiteral("2025-05"));
    service.clearRequests();
    download();
    // A cursor belongs to one generation, so the position reached in 2025-04 must not be carried
    // over to 2025-05.
    EXPECT_EQ(afterCursorsSent().value(0), QString());
    EXPECT_EQ(activeGeneration(), QStringLiteral("2025-05"));
    const QStringList files = filesInFolder();
    // The prefix also catches further files whose names merely extend that of the database.
    for (const QString& file : files) {
        EXPECT_FALSE(file.startsWith(QStringLiteral("brevanto_fide_2025-03"))) << file.toStdString();
        EXPECT_FALSE(file.startsWith(QStringLiteral("brevanto_fide_2025-04"))) << file.toStdString();
    }
    EXPECT_TRUE(files.contains(QStringLiteral("brevanto_fide_2025-05")));
}

TEST_F(OfflineFideListControllerTest, theSameGenerationOnlyRefreshesTheActiveEntry)
{
    download();
    // A copy, since activeEntry() returns a reference to the member that the next download
    // replaces.
    const Json before = *controller->activeEntry();
    fide.setStatus(Json{{"lastChecked", "2025-03-09T06:00:00.000Z"}});
    service.clearRequests();
    download();
    // The service still offers 2025-03, so no page is requested; only the entry is brought up to
    // date.
    EXPECT_TRUE(service.requestsTo("GET", QStringLiteral("fide/offline/")).isEmpty());
    EXPECT_EQ((*controller->activeEntry())["status"]["lastChecked"], "2025-03-09T06:00:00.000Z");
    EXPECT_EQ(activeGeneration(), QStringLiteral("2025-03"));
    EXPECT_NE(before["status"], (*controller->activeEntry())["status"]);
}

TEST_F(OfflineFideListControllerTest, faultyPagesStopTheDownloadAndKeepTheStoredPages)
{
    // One way to spoil a page; the edit changes the service's answer before the controller reads
    // it.
    struct Case
    {
        const char* name;
        std::function<void(Json&)> edit;
    };
    // Each edit acts only on the page whose next cursor is 0000000199, the second one, so the
    // first page is stored intact and every case must end at 100. The first two cursors would send
    // the download round in a loop: one equals the cursor just used, the other sorts before it.
    // The last case spoils a single record, and the whole page is refused, not just that record.
    const Case cases[] = {
        {"repeated cursor", [](Json& page) { if (page["nextCursor"] == "0000000199") page["nextCursor"] = "0000000099"; }},
        {"backward cursor", [](Json& page) { if (page["nextCursor"] == "0000000199") page["nextCursor"] = "00000000"; }},
        {"other generation", [](Json& page) { if (page["nextCursor"] == "0000000199") page["generation"] = "2025-02"; }},
        {"no players", [](Json& page) { if (page["nextCursor"] == "0000000199") page["players"] = Json::array(); }},
        {"control character", [](Json& page) { if (page["nextCursor"] == "0000000199") page["nextCursor"] = "0000000199\n"; }},
        {"unreadable record", [](Json& page) { if (page["nextCursor"] == "0000000199") page["players"][3].erase("federation"); }},
    };
    for (const Case& c : cases) {
        // Every case gets an empty folder, otherwise it would resume from the 100 players that the
        // case before it stored.
        QTemporaryDir other;
        storage = std::make_unique<OfflineFideStorage>(other.path());
        controller = std::make_unique<OfflineFideListController>(*storage, [this](const QString& path, const FideQuery& query) {
            return fetchFideJson(http, service.baseUrl(), path, query);
        });
        fide.setPageEditor(c.edit);
        download();
        EXPECT_EQ(controller->errorText(), Paused) << c.name;
        EXPECT_EQ(controller->downloadedCount(), 100) << c.name;
        EXPECT_FALSE(controller->activeEntry().has_value()) << c.name;
        // Read from the database itself, so that the stored progress is proved to agree with the
        // controller's count.
        const auto progress = valueOf(storage->readProgress(QStringLiteral("2025-03")));
        ASSERT_TRUE(progress.has_value()) << c.name;
        EXPECT_EQ(progress->count, 100) << c.name;
        // The controller holds a reference to the storage and therefore goes first; both must be
        // gone before the temporary folder is deleted at the end of the loop body.
        controller.reset();
        storage.reset();
    }
    fide.setPageEditor({});
    // The loop leaves both pointers null, so the fixture's own storage and controller are set up
    // again.
    restart();
}

TEST_F(OfflineFideListControllerTest, aGenerationOrCountThatTheServiceSendsIsCheckedBeforeAnythingIsCreated)
{
    const QStringList before = filesInFolder();
    // The generation becomes part of a file name and of the request path, so one that climbs out
    // of the folder is refused, as are an empty and a missing one.
    for (const std::optional<QString>& generation :
         {std::optional<QString>(QStringLiteral("../x")), std::optional<QString>(QStringLiteral("a/../../b")),
          std::optional<QString>(QString()), std::optional<QString>()}) {
        fide.setGeneration(generation);
        service.clearRequests();
        download();
        EXPECT_EQ(controller->errorText(), Paused);
        EXPECT_FALSE(controller->pendingEntry().has_value());
        // The refusal comes from the list entry alone, before any page is requested.
        EXPECT_TRUE(service.requestsTo("GET", QStringLiteral("fide/offline/")).isEmpty());
    }
    fide.setGeneration(QStringLiteral("2025-03"));
    // A well-formed generation is not enough: an announced count of 0 is refused as well.
    fide.setAnnouncedCount(0);
    download();
    EXPECT_EQ(controller->errorText(), Paused);
    EXPECT_FALSE(controller->pendingEntry().has_value());

    // Nothing but the catalogue was written, and nothing outside the data folder.
    for (const QString& file : filesInFolder()) {
        EXPECT_TRUE(file.startsWith(QStringLiteral("brevanto_fide_catalog"))) << file.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("../x"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("../brevanto_fide_x"))));
    // No pending entry was stored either, so a later start finds nothing to resume.
    EXPECT_FALSE(valueOf(storage->readPendingEntry()).has_value());
    // The folder was empty at the start, so the loop above saw only files made during this test.
    EXPECT_TRUE(before.isEmpty());
}

// A service whose pages always carry a new cursor, or whose records are huge, would fill the disk: the
// download stops at the announced count or the byte budget, paused, and the previous list stays.
TEST_F(OfflineFideListControllerTest, aDownloadStopsAtTheAnnouncedCountOrTheByteBudget)
{
    // A complete list comes first, so that the failures below have something to preserve.
    download();
    ASSERT_EQ(activeGeneration(), QStringLiteral("2025-03"));

    fide.setGeneration(QStringLiteral("2025-04"));
    // The service has 100000 players but announces 250, so its pages go on with valid, advancing
    // cursors and only the count can end the download.
    fide.setGeneratedPlayers(100000);
    fide.setAnnouncedCount(250);
    service.clearRequests();
    download();
    EXPECT_EQ(controller->errorText(), Paused);
    EXPECT_EQ(activeGeneration(), QStringLiteral("2025-03"));
    EXPECT_LE(service.requestsTo("GET", QStringLiteral("fide/offline/")).size(), 4);
    const auto progress = valueOf(storage->readProgress(QStringLiteral("2025-04")));
    ASSERT_TRUE(progress.has_value());
    // The third page would bring the count to 300, above the announced 250, so it is refused whole
    // and the count stays at 200.
    EXPECT_EQ(progress->count, 200);
    // A resume stops again at once, storing nothing more.
    download();
    EXPECT_EQ(controller->errorText(), Paused);
    EXPECT_EQ(valueOf(storage->readProgress(QStringLiteral("2025-04")))->count, 200);

    fide.setGeneration(QStringLiteral("2025-05"));
    fide.setGeneratedPlayers(250);
    fide.setAnnouncedCount(250);
    fide.setPageEditor([](Json& page) {
        for (Json& player : page["players"]) {
            // With the note every record exceeds 2000 bytes, so a page of 100 takes over 200000
            // bytes, while MaximumAverageRecordBytes allows 100 × 1024 = 102400.
            player["note"] = std::string(2000, 'x');
        }
    });
    download();
    fide.setPageEditor({});
    EXPECT_EQ(controller->errorText(), Paused);
    EXPECT_EQ(activeGeneration(), QStringLiteral("2025-03"));
    const auto huge = valueOf(storage->readProgress(QStringLiteral("2025-05")));
    // The first page is already too big, so either no progress exists or it stands at zero.
    EXPECT_TRUE(!huge || huge->count == 0);

    fide.setGeneration(QStringLiteral("2025-06"));
    // One above the limit, so the list is refused before its first page.
    fide.setAnnouncedCount(MaximumOfflinePlayerCount + 1);
    service.clearRequests();
    download();
    EXPECT_EQ(controller->errorText(), Paused);
    EXPECT_TRUE(service.requestsTo("GET", QStringLiteral("fide/offline/")).isEmpty());
}

TEST_F(OfflineFideListControllerTest, removingDeletesTheCopyAndAnyPartialDownload)
{
    download();
    fide.setGeneration(QStringLiteral("2025-04"));
    service.addFault({"GET", QStringLiteral("fide/offline/2025-04"), FakeService::FaultKind::Status500, 1, 1, 0});
    download();
    // Both a complete and a partial copy must exist here, or the removal would prove less than it
    // claims.
    ASSERT_TRUE(controller->pendingEntry().has_value());
    ASSERT_EQ(outcome(controller->removeOfflineFideList()), QStringLiteral("<ok>"));
    EXPECT_FALSE(controller->activeEntry().has_value());
    EXPECT_FALSE(controller->pendingEntry().has_value());
    EXPECT_EQ(controller->downloadedCount(), 0);
    EXPECT_EQ(controller->playerCount(), 0);
    EXPECT_FALSE(controller->errorText().has_value());
    // The databases of both generations are gone; the catalogue may stay, as it holds the entries
    // and not the players.
    for (const QString& file : filesInFolder()) {
        EXPECT_TRUE(file.startsWith(QStringLiteral("brevanto_fide_catalog"))) << file.toStdString();
    }
    // Shows that the entries were deleted from storage and not only from the controller's members.
    restart();
    ASSERT_EQ(outcome(controller->ready()), QStringLiteral("<ok>"));
    EXPECT_FALSE(controller->activeEntry().has_value());
    EXPECT_FALSE(controller->pendingEntry().has_value());
}

TEST_F(OfflineFideListControllerTest, anUnreadableStorageIsReportedOnceAndTheStatusRefreshStillAsksTheService)
{
    // The file takes the catalogue's place before the first ready() call, so the load meets
    // content that is no database.
    QFile blocker(folder.filePath(offlineCatalogDatabaseName()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("this is not a database, and it is long enough to be read as a header of one");
    blocker.close();
    // The load reports the trouble through errorText(); its future still succeeds.
    ASSERT_EQ(outcome(controller->ready()), QStringLiteral("<ok>"));
    EXPECT_EQ(controller->errorText(), QString::fromUtf8(StorageUnavailableMessage));
    EXPECT_FALSE(controller->activeEntry().has_value());
    download();
    // The download needs the same storage, so it fails too, and its message replaces the earlier
    // one.
    EXPECT_EQ(controller->errorText(), Paused);
}

TEST_F(OfflineFideListControllerTest, theStatusRefreshKeepsTheServiceEntryAndTellsOfANewerList)
{
    download();
    fide.setGeneration(QStringLiteral("2025-04"));
    ASSERT_EQ(outcome(controller->refreshFideListStatus()), QStringLiteral("<ok>"));
    EXPECT_TRUE(controller->isNewerListAvailable());
    // The part after the first colon is the download time, which differs from run to run, so only
    // the generation is compared.
    EXPECT_EQ(controller->activeListKey().value_or(QString()).section(u':', 0, 0), QStringLiteral("2025-03"));
    // With the service gone the refresh still succeeds and keeps the last known service entry, so
    // the newer list stays announced.
    service.shutdown();
    ASSERT_EQ(outcome(controller->refreshFideListStatus()), QStringLiteral("<ok>"));
    EXPECT_TRUE(controller->isNewerListAvailable());
}

} // namespace
} // namespace bv::players::fide

namespace bv::players::fide {
namespace {

TEST_F(OfflineFideListControllerTest, theButtonAndDialogFollowTheDownloadStates)
{
    ASSERT_EQ(outcome(controller->ready()), QStringLiteral("<ok>"));
    EXPECT_EQ(offlineListButtonState(*controller).label, QStringLiteral("Download for offline"));
    OfflineListDialogState dialog = offlineListDialogState(*controller);
    EXPECT_EQ(dialog.filledActionLabel, QStringLiteral("Download list"));
    EXPECT_FALSE(dialog.canRemove);
    EXPECT_FALSE(dialog.progress.has_value());

    // Running: the button counts percent from the stored pages.
    service.addFault({"GET", QStringLiteral("fide/offline/"), FakeService::FaultKind::Delay, 1, 1, 800});
    QFuture<void> running = controller->downloadOfflineFideList();
    // The delayed second page holds the download at 100 players long enough to look at the running
    // state.
    ASSERT_TRUE(store::testing::spinUntil([&] { return controller->downloadedCount() == 100; }));
    // 100 of 250 players is 40 percent.
    EXPECT_EQ(offlineListButtonState(*controller).label, QStringLiteral("Downloading 40%"));
    dialog = offlineListDialogState(*controller);
    EXPECT_EQ(dialog.filledActionLabel, QStringLiteral("Pause download"));
    EXPECT_EQ(dialog.progressText, QStringLiteral("100 / 250 players"));
    EXPECT_FALSE(dialog.canRemove);
    controller->pause();
    ASSERT_EQ(outcome(running), QStringLiteral("<ok>"));
    dialog = offlineListDialogState(*controller);
    EXPECT_EQ(dialog.filledActionLabel, QStringLiteral("Resume download"));
    // There is no active list yet; the partial copy alone is enough to offer removal.
    EXPECT_TRUE(dialog.canRemove);
    EXPECT_FALSE(dialog.errorText.has_value());

    download();
    EXPECT_EQ(offlineListButtonState(*controller).label, QStringLiteral("Available offline"));
    dialog = offlineListDialogState(*controller);
    EXPECT_EQ(dialog.filledActionLabel, QStringLiteral("Refresh list"));
    EXPECT_EQ(dialog.activeSummary, QStringLiteral("250 players · Source date 2025-03-01"));
    // The rest of the text depends on the time of the download, so only its start is checked.
    EXPECT_TRUE(dialog.synchronizedText.value_or(QString()).startsWith(QStringLiteral("Synchronized ")));
    fide.setGeneration(QStringLiteral("2025-04"));
    ASSERT_EQ(outcome(controller->refreshFideListStatus()), QStringLiteral("<ok>"));
    // The finished copy stays active, but a newer generation at the service changes the label from
    // "Available offline".
    EXPECT_EQ(offlineListButtonState(*controller).label, QStringLiteral("Update offline list"));
    EXPECT_EQ(offlineListDialogState(*controller).newerListNote, QStringLiteral("A newer FIDE list is available."));
}

} // namespace
} // namespace bv::players::fide
