#include "players/fide/offline_fide_list_controller.h"

#include "players/fide/offline_fide_search.h"
#include "players/fide/offline_fide_storage.h"
#include "players/fide/testing/offline_list_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace bv::players::fide {
namespace {

using store::testing::FakeService;
using store::testing::spinUntil;
using testing::outcome;
using testing::valueOf;

class OfflineFideKillTest : public testing::OfflineListFixture
{
};

// The program is killed while it downloads a newer list: on the next start the previous list still
// answers searches, and the download goes on after the last page that was stored.
TEST_F(OfflineFideKillTest, aDownloadKilledMidwayKeepsTheOldListAndResumesOnRestart)
{
    fide.setGeneratedPlayers(300);
    fide.setDownloadPageSize(50);
    download();
    ASSERT_EQ(controller->activeGeneration(), QStringLiteral("2025-03"));
    controller.reset();
    storage.reset();

    fide.setGeneration(QStringLiteral("2025-04"));
    // The third page never answers: the child is killed while it waits for it, with one or two pages stored.
    service.addFault({"GET", QStringLiteral("fide/offline/2025-04"), FakeService::FaultKind::Stall, 2, 1, 0});
    QProcess child;
    child.start(QStringLiteral(BV_FIDE_DOWNLOAD_CHILD), {service.baseUrl(), folder.path()});
    ASSERT_TRUE(child.waitForStarted(5000));
    ASSERT_TRUE(spinUntil([&] { return service.requestsTo("GET", QStringLiteral("fide/offline/2025-04")).size() == 3; }, 20000));
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    restart();
    ASSERT_EQ(outcome(controller->ready()), QStringLiteral("<ok>"));
    EXPECT_FALSE(controller->errorText().has_value());
    ASSERT_EQ(controller->activeGeneration(), QStringLiteral("2025-03"));
    const QList<core::Json> served = valueOf(searchOfflineFideList(*storage, QStringLiteral("2025-03"), QString(), false,
                                                                   QString(), 0, core::PlayerLibrarySort::name));
    EXPECT_EQ(served.size(), 51);
    ASSERT_TRUE(controller->pendingEntry().has_value());
    // The first page is always stored before the third is asked for; the second may be.
    const qint64 stored = controller->downloadedCount();
    EXPECT_TRUE(stored == 50 || stored == 100) << stored;

    service.clearFaults();
    service.clearRequests();
    download();
    EXPECT_EQ(afterCursorsSent().value(0), QStringLiteral("%1").arg(stored - 1, 10, 10, QLatin1Char('0')));
    EXPECT_EQ(afterCursorsSent().size(), (300 - stored) / 50);
    EXPECT_EQ(controller->activeGeneration(), QStringLiteral("2025-04"));
    EXPECT_EQ(controller->downloadedCount(), 300);
    for (const QString& file : filesInFolder()) {
        EXPECT_FALSE(file.startsWith(QStringLiteral("brevanto_fide_2025-03"))) << file.toStdString();
    }
}

} // namespace
} // namespace bv::players::fide
