#pragma once

#include "players/fide/fide_fetch.h"
#include "players/fide/offline_fide_list_controller.h"
#include "players/fide/offline_fide_storage.h"
#include "players/fide/testing/fake_fide_service.h"
#include "store/service_client.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::players::fide::testing {

using bv::store::testing::outcome;
using bv::store::testing::waitFor;

// The value of a future that must succeed.
template <typename T>
T valueOf(QFuture<T> future)
{
    EXPECT_TRUE(waitFor(future)) << "the operation did not finish";
    return future.result();
}

// A data folder with the downloaded-list storage and its controller, fetching from a local service
// that serves the fide/ endpoints.
class OfflineListFixture : public ::testing::Test
{
protected:
    OfflineListFixture()
        : fide(service)
    {
        fide.setGeneratedPlayers(250);
        fide.setDownloadPageSize(100);
        restart();
    }

    // A new storage and controller over the same folder, as after a restart of the program.
    void restart()
    {
        controller.reset();
        storage.reset();
        storage = std::make_unique<OfflineFideStorage>(folder.path());
        controller = std::make_unique<OfflineFideListController>(
            *storage, [this](const QString& path, const FideQuery& query) {
                return fetchFideJson(http, service.baseUrl(), path, query, std::chrono::milliseconds(5000));
            });
    }

    void download() { ASSERT_EQ(outcome(controller->downloadOfflineFideList()), QStringLiteral("<ok>")); }

    QStringList filesInFolder() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QStringList afterCursorsSent() const
    {
        QStringList cursors;
        for (const auto& request : service.requestsTo("GET", QStringLiteral("fide/offline/"))) {
            cursors.append(request.query.section(u'=', 1));
        }
        return cursors;
    }

    // The data folder lies inside a folder of its own, so that a file that escaped it ("../x") is
    // seen by the tests and no other program's files in the system's temporary folder are.
    QTemporaryDir parent;
    QTemporaryDir folder{parent.filePath(QStringLiteral("data-XXXXXX"))};
    store::testing::FakeService service;
    FakeFideService fide;
    store::HttpClient http;
    std::unique_ptr<OfflineFideStorage> storage;
    std::unique_ptr<OfflineFideListController> controller;
};

} // namespace bv::players::fide::testing
