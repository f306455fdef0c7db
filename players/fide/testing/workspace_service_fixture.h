/*
 * Prepares tests that run a workspace controller against a fresh database and a local service. A
 * test writes its tournaments through the repository with storeTournament, past the controller,
 * and then calls load so that the controller takes up the stored state. The fixed clock keeps
 * results independent of the day the test runs.
 */
#pragma once

#include "core/tournament.h"
#include "platform/memory_secure_store.h"
#include "players/fide/fide_directory_client.h"
#include "players/fide/testing/fake_fide_service.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace bv::players::fide::testing {

// A workspace database in a temporary folder and its controller, talking to a local service that
// serves the fide/ endpoints, on a clock that stands still.
class WorkspaceServiceFixture : public ::testing::Test
{
protected:
    WorkspaceServiceFixture()
        : fide(service)
        , clock(*core::UtcTime::parse(QStringLiteral("2025-03-05T10:00:00Z")))
        , db(store::DocumentDb::open(folder.filePath(QStringLiteral("brevanto.db"))))
        , repository(*db)
    {
        controller = std::make_unique<store::WorkspaceController>(repository, secureStore, service.baseUrl());
        controller->setClock(clock);
        // Two seconds bound a directory request, so a test in which no answer comes ends soon.
        fideDirectory(*controller).setTimeLimit(std::chrono::milliseconds(2000));
    }

    void load() { ASSERT_EQ(store::testing::outcome(controller->loadState()), QStringLiteral("<ok>")); }

    void storeTournament(core::Tournament tournament)
    {
        QList<core::Tournament> batch{std::move(tournament)};
        repository.saveTournaments(batch);
    }

    // Declaration order is construction order: the folder must exist before the database opens in
    // it, and the repository needs the open database. The controller comes last, so it is
    // destroyed first, while what it uses still lives.
    QTemporaryDir folder;
    store::testing::FakeService service;
    FakeFideService fide;
    core::FixedClock clock;
    std::unique_ptr<store::DocumentDb> db;
    store::WorkspaceRepository repository;
    platform::MemorySecureStore secureStore;
    std::unique_ptr<store::WorkspaceController> controller;
};

} // namespace bv::players::fide::testing
