// The main synchronization, conflict and account-deletion paths, run over the in-memory stores and
// over the real workspace database file alike.
#include "core/directory_player.h"
#include "core/series.h"
#include "core/testing/tournament_fixtures.h"
#include "core/uuid.h"
#include "store/account_services.h"
#include "store/conflict_resolution.h"
#include "store/testing/database_service_storage.h"
#include "store/testing/session_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace bv::store {
namespace {

using core::Json;
using testing::failureText;
using testing::FakeService;
using testing::resultOf;

// The fixture signs in with this address and the deletion test hands the same one to
// deleteAccount, so both refer to one account.
const QString Ada = QStringLiteral("ada@example.com");

// Documents that the repository's readers and validators accept.
Json tournamentDocument(const QString& id, const QString& name)
{
    // The fixture's own id and name are overwritten so that the id inside the document equals the
    // key it is stored under.
    core::Tournament tournament = core::fixtures::makeTournament(4, 1);
    tournament.id = id;
    tournament.name = name;
    return tournament.toJson();
}

// Goes through DirectoryPlayer so the JSON has the shape of a directory record. Tests compare
// stored records with a second call, so the result must depend on id and name alone.
Json playerDocument(const QString& id, const QString& name)
{
    core::TournamentPlayer player(name, 1);
    player.rating = 2100;
    return core::DirectoryPlayer(id, player).toJson();
}

Json seriesDocument(const QString& id, const QString& name)
{
    // Setting the id after creation lets two calls with the same arguments yield equal documents,
    // which the download test relies on.
    core::Series series = core::createSeries(name);
    series.id = id;
    return series.toJson();
}

// A tournament whose organizer record holds one registration with a recorded fee of 25.00.
Json tournamentWithFee(const QString& id, const QString& name, const QString& libraryId)
{
    // libraryId links three places: the player's directoryId, the registration itself and its key
    // in registrations. The skip test finds the registration again through that key. The fee is a
    // whole number of hundredths, so 25.00 is written as 2500.
    core::Tournament tournament = core::fixtures::makeTournament(4, 1);
    tournament.id = id;
    tournament.name = name;
    tournament.players[0].directoryId = libraryId;
    core::EventOperations operations;
    core::EntryRegistration registration(libraryId);
    registration.fee = 2500;
    registration.feeReason = QStringLiteral("Standard entry");
    registration.feeRecordedAt = QStringLiteral("2025-03-01T08:00:00.000Z");
    operations.registrations.insert(libraryId, registration);
    tournament.operations = operations;
    return tournament.toJson();
}

// Signs one account in to a fake service over the given storage. Each test then changes the
// storage or the service, synchronizes, and reads both back after restart().
template <typename Storage>
class SyncOverStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = std::make_unique<AccountSession>(storage, secureStore, service.baseUrl());
        ServiceTimeLimits limits;
        // One chained assignment gives all four limits the same three seconds.
        limits.tokenCheck = limits.synchronization = limits.auth = limits.deletion = std::chrono::milliseconds(3000);
        session->setTimeLimits(limits);
        client = std::make_unique<AccountClient>(*session);
        // The account has to exist on the service before the sign-in below can succeed.
        service.addAccount(Ada, QStringLiteral("correct horse battery"));
        resultOf(client->signInWithPassword(Ada, QStringLiteral("correct horse battery")));
        // A fatal failure here makes GoogleTest skip the test body, so no test runs signed out.
        ASSERT_TRUE(session->isSignedIn());
    }

    // What the next start of the application finds: the database file is opened again.
    void restart()
    {
        // The branch is discarded at compile time for other storages, so the in-memory one needs
        // no reopen() and keeps its contents. The session is not rebuilt; it goes on using the
        // same storage object.
        if constexpr (std::is_same_v<Storage, testing::DatabaseServiceStorage>) {
            storage.reopen();
        }
    }

    // Members are destroyed in reverse order, so the client goes first, then the session, and then
    // the stores and service they were built over. Keep session and client declared last.
    FakeService service;
    Storage storage;
    platform::MemorySecureStore secureStore;
    std::unique_ptr<AccountSession> session;
    std::unique_ptr<AccountClient> client;
};

class StorageNames
{
public:
    // GoogleTest passes the type's index, which is ignored, and uses the result as a suffix, as in
    // SyncOverStorageTest/database. Any type other than the database is called "memory", so a
    // third storage needs a name of its own here.
    template <typename T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, testing::DatabaseServiceStorage> ? "database" : "memory";
    }
};

using Storages = ::testing::Types<testing::MemoryServiceStorage, testing::DatabaseServiceStorage>;
// Each TYPED_TEST runs once per storage. The fixture is a dependent base there, which is why the
// bodies reach its members through this->.
TYPED_TEST_SUITE(SyncOverStorageTest, Storages, StorageNames);

TYPED_TEST(SyncOverStorageTest, uploadsConfirmsAndDownloadsEveryKindOfRecord)
{
    const QString local = core::newUuidV4();
    const QString player = core::newUuidV4();
    const QString series = core::newUuidV4();
    const QString deleted = core::newUuidV4();
    // Queued writes name the kind in the singular, "tournament", while stores and service
    // collections use the plural, "tournaments".
    this->storage.queueWrite(QStringLiteral("tournament"), local, tournamentDocument(local, QStringLiteral("Open")));
    // The braces hold the version, the document and the deleted flag.
    this->service.putRecord(
        QStringLiteral("players"), player, {1, playerDocument(player, QStringLiteral("Kovács Anna")), false});
    this->service.putRecord(
        QStringLiteral("series"), series, {2, seriesDocument(series, QStringLiteral("Winter Cup")), false});
    this->service.putRecord(
        QStringLiteral("tournaments"), deleted, {3, tournamentDocument(deleted, QStringLiteral("Old")), true});

    // The count covers the one upload; the three downloaded records do not add to it.
    EXPECT_EQ(resultOf(this->session->synchronize()), QStringLiteral("1 changes synchronized."));
    this->restart();
    EXPECT_TRUE(this->storage.outbox().empty());
    EXPECT_EQ(this->service.record(QStringLiteral("tournaments"), local)->version, 1);
    // Tournament metadata is keyed by the bare id, whereas player metadata below carries the
    // prefix "player/".
    EXPECT_EQ(this->storage.get(QStringLiteral("metadata"), local),
              (Json{{"nextVersion", 1}, {"confirmedVersion", 1}}));
    EXPECT_EQ(this->storage.get(QStringLiteral("players"), player),
              playerDocument(player, QStringLiteral("Kovács Anna")));
    EXPECT_EQ(this->storage.get(QStringLiteral("metadata"), QStringLiteral("player/") + player),
              (Json{{"nextVersion", 1}, {"confirmedVersion", 1}}));
    EXPECT_EQ(this->storage.get(QStringLiteral("series"), series),
              seriesDocument(series, QStringLiteral("Winter Cup")));
    // A record deleted on the service is kept locally as its last document plus a _deleted mark,
    // not removed from the store.
    Json tombstone = tournamentDocument(deleted, QStringLiteral("Old"));
    tombstone["_deleted"] = true;
    EXPECT_EQ(this->storage.get(QStringLiteral("tournaments"), deleted), tombstone);
    EXPECT_TRUE(this->storage.get(QStringLiteral("settings"), QStringLiteral("lastSync")).has_value());
}

TYPED_TEST(SyncOverStorageTest, aRefusedUploadIsKeptAsAConflictUntilItIsResolved)
{
    const QString id = core::newUuidV4();
    const QString key = QStringLiteral("player/") + id;
    // The service already holds version 2, while the local write is queued with no confirmed
    // version behind it, so the upload is refused.
    this->service.putRecord(
        QStringLiteral("players"), id, {2, playerDocument(id, QStringLiteral("Server Name")), false});
    this->storage.queueWrite(QStringLiteral("player"), id, playerDocument(id, QStringLiteral("Local Name")));

    EXPECT_EQ(resultOf(this->session->synchronize()),
              QStringLiteral("Sync finished. Review conflicting changes in Settings."));
    this->restart();
    // The refused write stays in the outbox, so the local edit survives the restart.
    ASSERT_EQ(this->storage.outbox().size(), 1u);
    const std::optional<Json> conflict = this->storage.get(QStringLiteral("conflicts"), key);
    // Must be fatal, because the optional is dereferenced next. The stored version is the
    // service's 2, not a local one.
    ASSERT_TRUE(conflict.has_value());
    EXPECT_EQ((*conflict)["version"], 2);
    EXPECT_EQ((*conflict)["kind"], "player");
    // The download kept the local document while the conflict is open.
    EXPECT_EQ(this->storage.get(QStringLiteral("players"), id), playerDocument(id, QStringLiteral("Local Name")));

    // Keeping the local version queues it on top of the service's, and the next run uploads it.
    resultOf(runRecordConflictResolution(this->storage, key, true));
    // Resolving removes the conflict at once, before the next synchronization.
    EXPECT_FALSE(this->storage.get(QStringLiteral("conflicts"), key).has_value());
    EXPECT_EQ(resultOf(this->session->synchronize()), QStringLiteral("1 changes synchronized."));
    this->restart();
    EXPECT_TRUE(this->storage.outbox().empty());
    // The accepted upload follows the service's version 2, giving 3.
    EXPECT_EQ(this->service.record(QStringLiteral("players"), id)->version, 3);
    EXPECT_EQ(this->service.record(QStringLiteral("players"), id)->document,
              playerDocument(id, QStringLiteral("Local Name")));
}

TYPED_TEST(SyncOverStorageTest, aConfirmedAccountDeletionLeavesNothingOfTheAccount)
{
    const QString id = core::newUuidV4();
    // Nothing is synchronized before the deletion, so these queued writes are still in the outbox
    // when it starts.
    this->storage.queueWrite(QStringLiteral("tournament"), id, tournamentDocument(id, QStringLiteral("Open")));
    this->storage.queueWrite(QStringLiteral("series"), id, seriesDocument(id, QStringLiteral("Cup")), true);
    for (const char* store : {"players", "conflicts", "publications", "issuedInvoices", "invoiceDrafts"}) {
        this->storage.set(QString::fromLatin1(store), id, Json{{"id", id.toStdString()}});
    }
    // An ordinary setting, there to show that deletion clears settings too.
    this->storage.set(QStringLiteral("settings"), QStringLiteral("theme"), Json("dark"));

    resultOf(deleteAccount(*this->session, Ada));
    this->restart();
    for (const char* store : {"tournaments",
                              "players",
                              "series",
                              "metadata",
                              "conflicts",
                              "publications",
                              "issuedInvoices",
                              "invoiceDrafts"}) {
        EXPECT_EQ(this->storage.size(QString::fromLatin1(store)), 0u) << store;
    }
    EXPECT_TRUE(this->storage.outbox().empty());
    // The single setting left is signedOut, so the theme stored above is gone as well.
    EXPECT_EQ(this->storage.size(QStringLiteral("settings")), 1u);
    EXPECT_EQ(this->storage.get(QStringLiteral("settings"), QStringLiteral("signedOut")), Json(true));
    EXPECT_FALSE(this->session->isSignedIn());
}

// TEST_F needs a plain class name. With the storage fixed, the base is no longer dependent and
// members are used without this->.
class SyncIntoTheDatabaseTest : public SyncOverStorageTest<testing::DatabaseServiceStorage>
{
};

// A downloaded tournament whose organizer record does not read or validate is skipped with a
// sentence naming it and its fault; the local copy stays and the tournament after it arrives.
TEST_F(SyncIntoTheDatabaseTest, aTournamentThatDoesNotReadOrValidateIsSkippedWithItsSentence)
{
    // damage edits one registration in place, and reason is the exact end of the sentence the user
    // gets.
    struct Case
    {
        const char* name;
        std::function<void(Json& registration)> damage;
        const char* reason;
    };
    // The cases stop at different checks. -2500 is a whole number but fails the amount range,
    // while 1e30 is a real and fails the type check. 1 << 63 is 9223372036854775808, one above the
    // largest signed 64-bit value, so it counts as whole but too large.
    const Case cases[] = {
        {"a negative fee", [](Json& r) { r["fee"] = -2500; }, "Amount is outside the supported range."},
        {"a fee as text", [](Json& r) { r["fee"] = "2500"; }, R"(The value "fee" must be a whole number.)"},
        {"a fee as a real", [](Json& r) { r["fee"] = 1e30; }, R"(The value "fee" must be a whole number.)"},
        {"a fee beyond 64 bits",
         [](Json& r) { r["fee"] = std::uint64_t(1) << 63; },
         R"(The value "fee" is too large.)"},
        {"entries as an object", [](Json& r) { r["entries"] = Json::object(); }, R"(The value "entries" must be a list.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ids{core::newUuidV4(), core::newUuidV4()};
        // The damaged record gets the smaller id and the sound one the larger, so in id order the
        // sound one comes after the failure.
        std::sort(ids.begin(), ids.end());
        const QString library = core::newUuidV4();
        const Json local = tournamentWithFee(ids[0], QStringLiteral("Open"), library);
        // Written straight to the stores, not queued, so there is no pending change and the
        // service's version 2 is a plain download rather than a conflict.
        storage.set(QStringLiteral("tournaments"), ids[0], local);
        storage.set(QStringLiteral("metadata"), ids[0], Json{{"nextVersion", 1}, {"confirmedVersion", 1}});
        // A separate copy is damaged, leaving local intact for the comparison after the run.
        Json damaged = local;
        c.damage(damaged["operations"]["registrations"][library.toStdString()]);
        service.putRecord(QStringLiteral("tournaments"), ids[0], {2, damaged, false});
        const Json after = tournamentWithFee(ids[1], QStringLiteral("After"), core::newUuidV4());
        service.putRecord(QStringLiteral("tournaments"), ids[1], {1, after, false});

        const QString result = resultOf(session->synchronize());
        // The whole text must match. Storage and service carry over between cases, so a record
        // skipped in an earlier case must not be named again.
        EXPECT_EQ(result.toStdString(),
                  (QStringLiteral(R"(Your workspace is up to date. The tournament "Open" from the server was skipped. )")
                      + QString::fromUtf8(c.reason)).toStdString());
        restart();
        EXPECT_EQ(storage.get(QStringLiteral("tournaments"), ids[0]), local);
        // Confirmed stays at 1 although the service has 2: a skipped version is not recorded as
        // received.
        EXPECT_EQ(storage.get(QStringLiteral("metadata"), ids[0]), (Json{{"nextVersion", 1}, {"confirmedVersion", 1}}));
        EXPECT_EQ(storage.get(QStringLiteral("tournaments"), ids[1]), after);
    }

    // The whole organizer record of another type is named the same way.
    const QString id = core::newUuidV4();
    Json damaged = tournamentWithFee(id, QStringLiteral("Spring Open"), core::newUuidV4());
    damaged["operations"]["registrations"] = "none";
    service.putRecord(QStringLiteral("tournaments"), id, {1, damaged, false});
    EXPECT_EQ(resultOf(session->synchronize()).toStdString(),
              R"(Your workspace is up to date. The tournament "Spring Open" from the server was skipped. )"
              R"(The value "registrations" must be a group of named values.)");
    // With no earlier local copy, skipping leaves nothing stored under this id.
    EXPECT_FALSE(storage.get(QStringLiteral("tournaments"), id).has_value());
}

} // namespace
} // namespace bv::store
