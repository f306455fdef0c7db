#pragma once

#include "core/delay_timer.h"
#include "core/tournament.h"
#include "platform/memory_secure_store.h"
#include "publishing/publication_controller.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/testing/session_fixture.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace bv::publishing::testing {

using store::testing::outcome;
using store::testing::spinUntil;
using store::testing::waitFor;

// Test seam: a workspace in a temporary database whose controller speaks to the local test service,
// with the publication controller installed on a timer that fires only when the test says so.
class PublicationFixture : public ::testing::Test
{
protected:
    PublicationFixture()
        : db(store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db"))))
        , repository(*db)
        , workspace(repository, secureStore, service.baseUrl())
    {
        store::ServiceTimeLimits limits;
        limits.tokenCheck = limits.synchronization = limits.auth = limits.deletion = std::chrono::milliseconds(3000);
        workspace.session().setTimeLimits(limits);
        installPublicationController(workspace, [this] {
            auto manual = std::make_unique<core::ManualDelayTimer>();
            timer = manual.get();
            return manual;
        });
        publications = publicationController(workspace);
    }

    void signIn()
    {
        const QString email = QStringLiteral("ada@example.com");
        const QString password = QStringLiteral("correct horse battery");
        service.addAccount(email, password);
        ASSERT_EQ(outcome(workspace.accountClient().signInWithPassword(email, password)), QStringLiteral("<ok>"));
    }

    void load() { ASSERT_EQ(outcome(workspace.loadState()), QStringLiteral("<ok>")); }

    // Stores the tournament as the application saves it, then loads the workspace.
    void store(core::Tournament tournament)
    {
        QList<core::Tournament> batch{std::move(tournament)};
        repository.saveTournaments(batch);
        load();
    }

    // A full synchronization, as the sync button runs it.
    void synchronize() { ASSERT_EQ(outcome(workspace.synchronize()), QStringLiteral("<ok>")); }

    // Waits until every publication task queued so far has ended.
    void settle() { ASSERT_EQ(outcome(publications->whenIdle()), QStringLiteral("<ok>")); }

    // Fires the pending update and waits for the tick to end.
    void fireTick()
    {
        ASSERT_TRUE(timer->isActive()) << "no update is scheduled";
        timer->fire();
        settle();
    }

    const core::Tournament& listed(const QString& id) const { return *workspace.listedTournament(id); }
    QList<core::Tournament> groupOf(const QString& id) const { return {listed(id)}; }

    // A change saved through the workspace's queue, as a screen makes it.
    void edit(const QString& id, std::function<void(core::Tournament&)> change)
    {
        ASSERT_EQ(outcome(workspace.updateTournament(std::move(change), id)), QStringLiteral("<ok>"));
    }

    // Publishes a stored, synchronized tournament through the controller.
    void publish(const QString& id)
    {
        ASSERT_EQ(outcome(publications->publishTournamentGroup(groupOf(id))), QStringLiteral("<ok>"));
    }

    QTemporaryDir dir;
    store::testing::FakeService service;
    std::unique_ptr<store::DocumentDb> db;
    store::WorkspaceRepository repository;
    platform::MemorySecureStore secureStore;
    store::WorkspaceController workspace;
    core::ManualDelayTimer* timer = nullptr;
    PublicationController* publications = nullptr;
};

} // namespace bv::publishing::testing
