// The edits of a record that wait for upload are kept as one operation: offline, a large tournament
// must not grow the workspace file by a whole document per result. Run through the controller, the
// real workspace file and the local service, as the application runs them.
#include "core/tournament.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/testing/workspace_fixture.h"

#include <gtest/gtest.h>

namespace bv::store {
namespace {

using core::Json;
using core::Tournament;
using testing::FakeService;
using testing::outcome;
using testing::spinUntil;
using testing::waitFor;

const QString Id = QStringLiteral("10000000-0000-4000-8000-000000000001");
const QString Email = QStringLiteral("ada@example.com");
const QString Password = QStringLiteral("correct horse battery");

Tournament tournament()
{
    Tournament t(QStringLiteral("Spring Open"));
    t.id = Id;
    for (int number = 1; number <= 2; ++number) {
        core::TournamentPlayer player(QStringLiteral("Player %1").arg(number), number);
        player.rating = 1800;
        t.players.append(player);
    }
    return t;
}

class OutboxCoalescingTest : public testing::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        store(tournament());
        m_controller = std::make_unique<WorkspaceController>(m_repository, m_secureStore, service.baseUrl());
        load();
        service.addAccount(Email, Password);
    }

    void signIn()
    {
        ASSERT_EQ(outcome(controller().accountClient().signInWithPassword(Email, Password)), QStringLiteral("<ok>"));
    }

    void setCity(const QString& city)
    {
        ASSERT_EQ(outcome(controller().updateTournamentAndSelect(Id,
                                                                 [city](Tournament& t) {
                                                                     t.city = city;
                                                                     return true;
                                                                 })),
                  QStringLiteral("<ok>"));
    }

    // The outbox operations of the tournament, in queue order.
    std::vector<Record> tournamentRecords() const
    {
        std::vector<Record> operations;
        for (Record& record : m_repository.outboxOperations()) {
            if (record.value.value("tournamentId", std::string()) == Id.toStdString()) {
                operations.push_back(std::move(record));
            }
        }
        return operations;
    }
    std::vector<Json> tournamentOperations() const
    {
        std::vector<Json> operations;
        for (Record& record : tournamentRecords()) {
            operations.push_back(std::move(record.value));
        }
        return operations;
    }

    std::optional<Json> version() const { return m_db->get(stores::Metadata, RecordKey(Id)); }

    // The run's result sentence, or the sentence of its failure.
    QString synchronize()
    {
        QFuture<QString> run = controller().synchronize();
        if (!waitFor(run)) {
            return QStringLiteral("<unfinished>");
        }
        try {
            return run.result();
        } catch (const std::exception& error) {
            return userErrorMessage(error);
        }
    }

    QString serverCity() const
    {
        const auto record = service.record(QStringLiteral("tournaments"), Id);
        return record ? QString::fromStdString(record->document.value("city", std::string())) : QString();
    }

    FakeService service;
};

TEST_F(OutboxCoalescingTest, editsWaitingForUploadAreOneOperationWithTheFirstBaseVersion)
{
    const std::string firstOperation = tournamentOperations().at(0)["operationId"];
    const RecordKey firstKey = tournamentRecords().at(0).key;
    for (int i = 1; i <= 40; ++i) {
        setCity(QStringLiteral("City %1").arg(i));
    }
    auto operations = tournamentOperations();
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0]["baseVersion"], 0);
    EXPECT_EQ(operations[0]["document"]["city"], "City 40");
    // A new operation id: the service must not take it for the first one if that one ever reached it.
    EXPECT_NE(operations[0]["operationId"], firstOperation);
    EXPECT_EQ(version(), (Json{{"nextVersion", 1}, {"confirmedVersion", 0}}));
    // It keeps the first one's place in the queue.
    EXPECT_EQ(tournamentRecords().at(0).key, firstKey);
    // The file is bounded by the workspace, not by the edits: forty documents would not fit.
    const std::size_t document = m_controller->listedTournament(Id)->toJson().dump().size();
    EXPECT_LT(std::size_t(fileBytes().size()), 12 * document);

    // The service receives one upload of the final state.
    signIn();
    service.clearRequests();
    EXPECT_EQ(synchronize(), QStringLiteral("3 changes synchronized.")); // the tournament and its two entrants
    const auto puts = service.requestsTo("PUT", QStringLiteral("tournaments/"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(serverCity(), QStringLiteral("City 40"));
    EXPECT_EQ(service.record(QStringLiteral("tournaments"), Id)->version, 1);
}

// The service accepts an upload only on the version it holds: the operation that stands for several
// edits is based on the version the first of them edited, so a change made on the service meanwhile
// is still found as a conflict, and otherwise the edits arrive as one.
TEST_F(OutboxCoalescingTest, theOneOperationIsCheckedAgainstTheVersionTheEditsStartedFrom)
{
    struct Case
    {
        const char* name;
        bool changedOnTheService;
        const char* result;
        std::size_t queuedAfter;
    };
    const Case cases[] = {
        {"unchanged on the service", false, "1 changes synchronized.", 0},
        {"changed on the service", true, "Sync finished. Review conflicting changes in Settings.", 1},
    };
    signIn();
    ASSERT_EQ(synchronize(), QStringLiteral("3 changes synchronized.")); // the tournament and its two entrants
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 confirmed = service.record(QStringLiteral("tournaments"), Id)->version;
        if (c.changedOnTheService) {
            auto record = *service.record(QStringLiteral("tournaments"), Id);
            record.version += 1;
            record.document["city"] = "Changed elsewhere";
            service.putRecord(QStringLiteral("tournaments"), Id, record);
        }
        for (const char* city : {"First", "Second", "Third"}) {
            setCity(QString::fromLatin1(city));
        }
        const auto operations = tournamentOperations();
        ASSERT_EQ(operations.size(), 1u);
        EXPECT_EQ(operations[0]["baseVersion"], confirmed);
        service.clearRequests();
        EXPECT_EQ(synchronize(), QString::fromLatin1(c.result));
        EXPECT_EQ(service.requestsTo("PUT", QStringLiteral("tournaments/")).size(), 1);
        EXPECT_EQ(tournamentOperations().size(), c.queuedAfter);
        if (c.changedOnTheService) {
            EXPECT_EQ(serverCity(), QStringLiteral("Changed elsewhere"));
            EXPECT_TRUE(m_db->get(stores::Conflicts, RecordKey(Id)).has_value());
        } else {
            EXPECT_EQ(serverCity(), QStringLiteral("Third"));
            EXPECT_EQ(service.record(QStringLiteral("tournaments"), Id)->version, confirmed + 1);
        }
    }
}

// The synchronization uploads the operations it read: one of them replaced meanwhile would be
// confirmed as uploaded (and lost), or reach the service on an outdated base version. Edits made
// while an upload waits for its answer queue one operation of their own.
TEST_F(OutboxCoalescingTest, anOperationTheSynchronizationIsUploadingIsNotReplaced)
{
    signIn();
    ASSERT_EQ(synchronize(), QStringLiteral("3 changes synchronized."));
    setCity(QStringLiteral("Uploading"));
    service.addFault({"PUT", QStringLiteral("tournaments/"), FakeService::FaultKind::Delay, 0, 1, 800});
    service.clearRequests();
    QFuture<QString> run = controller().synchronize();
    ASSERT_TRUE(spinUntil([&] { return !service.requestsTo("PUT", QStringLiteral("tournaments/")).isEmpty(); }));
    setCity(QStringLiteral("Edited during the upload"));
    setCity(QStringLiteral("Edited again"));
    ASSERT_TRUE(waitFor(run));
    EXPECT_EQ(run.result(), QStringLiteral("Sync finished. New local changes are ready to sync."));
    EXPECT_EQ(serverCity(), QStringLiteral("Uploading"));
    auto operations = tournamentOperations();
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0]["baseVersion"], 2);
    EXPECT_EQ(operations[0]["document"]["city"], "Edited again");

    EXPECT_EQ(synchronize(), QStringLiteral("1 changes synchronized."));
    EXPECT_EQ(serverCity(), QStringLiteral("Edited again"));
    EXPECT_EQ(service.record(QStringLiteral("tournaments"), Id)->version, 3);
    // Once the run has ended, the next edits are one operation again.
    setCity(QStringLiteral("Later"));
    setCity(QStringLiteral("Later still"));
    EXPECT_EQ(tournamentOperations().size(), 1u);
}

// A run that failed may have sent an upload whose answer never came, which the service may hold: that
// operation is sent again as it is (the service knows its id), not replaced by a later edit, which the
// service would refuse as a conflict.
TEST_F(OutboxCoalescingTest, anUploadWhoseAnswerWasLostIsSentAgainAsItWas)
{
    signIn();
    service.addFault({"PUT", QStringLiteral("tournaments/"), FakeService::FaultKind::DropAfterApply, 0, -1});
    EXPECT_EQ(synchronize(), QStringLiteral("Connection unavailable. Please try again."));
    ASSERT_EQ(service.record(QStringLiteral("tournaments"), Id)->version, 1);
    const std::string sent = tournamentOperations().at(0)["operationId"];
    setCity(QStringLiteral("After the lost answer"));
    const auto operations = tournamentOperations();
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(operations[0]["operationId"], sent);
    EXPECT_EQ(operations[1]["baseVersion"], 1);

    service.clearFaults();
    EXPECT_EQ(synchronize(), QStringLiteral("2 changes synchronized."));
    EXPECT_FALSE(m_db->get(stores::Conflicts, RecordKey(Id)).has_value());
    EXPECT_EQ(serverCity(), QStringLiteral("After the lost answer"));
    EXPECT_EQ(service.record(QStringLiteral("tournaments"), Id)->version, 2);
}

} // namespace
} // namespace bv::store
