/*
 * Runs synchronization end to end between a session, its local storage and a fake service, and
 * checks what reached the service, what stayed queued and what the user is told. A local write
 * goes into the outbox; `synchronize()` sends the outbox as PUTs, then fetches players, series and
 * tournaments page by page and stores what no local work holds back. The tests share the fixture's
 * request log, fault list and recorded statuses, so faults and limits must be set before the run
 * they are meant for. Two suites leave the session out and call the record functions directly
 * inside a storage transaction.
 */
#include "core/uuid.h"
#include "store/account_session.h"
#include "store/sync_records.h"
#include "store/testing/session_fixture.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace bv::store {
namespace {

using core::Json;
using testing::failureText;
using testing::FakeService;
using testing::resultOf;

// The id goes into the body as well as being the storage key, and the two have to agree: a server
// document carrying another id is skipped as a mismatched record.
Json document(const QString& id, const QString& name)
{
    return Json{{"id", id.toStdString()}, {"name", name.toStdString()}};
}

// A missing record and a record without a name both come back as an empty string, so comparing
// with `QString()` also serves as a check that nothing was stored.
QString nameOf(const std::optional<Json>& value)
{
    return value ? QString::fromStdString(value->value("name", std::string())) : QString();
}

class SyncRunTest : public testing::SessionFixture
{
protected:
    // The order matters. Signing in talks to the service, so its requests are cleared afterwards
    // and the tests can count PUTs and GETs from zero. The status recorder is connected last, so
    // changes signalled during sign-in do not end up in `statuses`.
    void SetUp() override
    {
        SessionFixture::SetUp();
        signIn();
        service.clearRequests();
        connect();
    }

    // `changed` may fire without the status text having moved, so a text is recorded only when it
    // differs from the one before. This lets a test compare the whole list exactly. Using the
    // session as the context object ends the connection together with the session.
    void connect()
    {
        QObject::connect(session.get(), &AccountSession::changed, session.get(), [this] {
            if (statuses.isEmpty() || statuses.last() != session->syncStatus()) {
                statuses << session->syncStatus();
            }
        });
    }

    // The default argument is evaluated at each call, so calls without an id create separate
    // records. The id is returned so that a test can queue a second operation for the same record
    // or put a competing version on the service.
    QString queue(const QString& kind, const QString& name, const QString& id = core::newUuidV4())
    {
        storage.queueWrite(kind, id, document(id, name));
        return id;
    }

    // Builds a record whose document carries the id it is meant to be stored under. Tests that
    // need a broken document fill in `FakeService::Record` themselves.
    FakeService::Record serverRecord(const QString& id, const QString& name, qint64 version, bool deleted = false)
    {
        return FakeService::Record{version, document(id, name), deleted};
    }

    std::size_t outboxSize() const { return storage.outbox().size(); }
    // The empty path selects the PUTs of all collections, so the index counts uploads as the
    // service logged them. Uploads of different records may arrive in any order; an index found by
    // looking at the path is needed to pick out a certain record.
    Json putBody(int index) const
    {
        return core::parseJson(service.requestsTo("PUT", QString()).at(index).body.toStdString());
    }

    // Kept for the whole test and not reset between runs, so an exact comparison of the list only
    // suits a test that synchronizes once.
    QStringList statuses;
};

// With an empty outbox no upload status appears: the run goes from preparing to the three
// downloads. The closing empty string is the status being cleared at the end, which a status
// display relies on to go blank again.
TEST_F(SyncRunTest, anEmptyWorkspaceWalksThroughEveryStatus)
{
    EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("Your workspace is up to date."));
    EXPECT_EQ(statuses,
              (QStringList{QStringLiteral("Preparing synchronization…"),
                           QStringLiteral("Downloading players…"),
                           QStringLiteral("Downloading series…"),
                           QStringLiteral("Downloading tournaments…"),
                           QString()}));
    EXPECT_FALSE(settingText("lastSync").isEmpty());
    EXPECT_TRUE(session->lastSyncTime().has_value());
    EXPECT_FALSE(session->syncRunning());
}

// Uploads of different records travel together and may reach the service in any order; the
// operations of one record go in queue order, the later one after the earlier was answered.
TEST_F(SyncRunTest, uploadsEachRecordInQueueOrderWithBaseVersionsAndConfirmsEach)
{
    const QString player = queue(QStringLiteral("player"), QStringLiteral("Erdős Pál"));
    const QString series = queue(QStringLiteral("series"), QStringLiteral("Winter series"));
    const QString tournament = queue(QStringLiteral("tournament"), QStringLiteral("Open"));
    // A second write to the same tournament makes four operations on three records. This pair is
    // what shows the ordering rule, because its second upload can only name the right base version
    // once the first has been answered.
    storage.queueWrite(QStringLiteral("tournament"), tournament, document(tournament, QStringLiteral("Open A")));

    EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("4 changes synchronized."));

    const auto puts = service.requestsTo("PUT", QString());
    ASSERT_EQ(puts.size(), 4);
    QStringList paths;
    // Other records may be logged between the tournament's two PUTs, so the later one has no fixed
    // position. The loop overwrites the index at each match and ends with the last.
    int lastOfTheTournament = -1;
    for (int i = 0; i < puts.size(); ++i) {
        paths.append(puts[i].path);
        if (puts[i].path == QStringLiteral("tournaments/") + tournament) {
            lastOfTheTournament = i;
        }
    }
    // Arrival order between records is not fixed, so the paths are sorted before they are
    // compared. The tournament has to appear twice, once for each operation; the two are not
    // merged into one upload.
    paths.sort();
    EXPECT_EQ(paths,
              (QStringList{QStringLiteral("players/") + player,
                           QStringLiteral("series/") + series,
                           QStringLiteral("tournaments/") + tournament,
                           QStringLiteral("tournaments/") + tournament}));
    EXPECT_EQ(puts[0].header("authorization").left(7), "Bearer ");
    const Json last = putBody(lastOfTheTournament);
    std::vector<std::string> keys;
    for (const auto& item : last.items()) {
        keys.push_back(item.key());
    }
    // The order of the keys is compared as well. It is not alphabetical, so this holds only while
    // the JSON type keeps insertion order.
    EXPECT_EQ(keys, (std::vector<std::string>{"operationId", "baseVersion", "document", "deleted"}));
    // The first upload creates the record on the service as version 1, the second names 1 as its
    // base, and the service then stands at version 2. A second upload still naming 0 would be
    // refused as a conflict.
    EXPECT_EQ(last["baseVersion"], 1);
    EXPECT_EQ(outboxSize(), 0u);
    EXPECT_EQ(service.record(QStringLiteral("tournaments"), tournament)->version, 2);
    // The download brings every record back at the service's version; the name survives intact.
    EXPECT_EQ(nameOf(storage.get(QStringLiteral("players"), player)), QStringLiteral("Erdős Pál"));
    // Tournaments are keyed by their bare id in `metadata` and `conflicts`, while players and
    // series use a prefix such as `player/<id>`. Mixing up the two forms makes a lookup miss
    // without any error.
    EXPECT_EQ(storage.get(QStringLiteral("metadata"), tournament),
              Json::parse(R"({"nextVersion":2,"confirmedVersion":2})"));
}

// The conflict is planted in storage before the run, so the operation is held back without asking
// the service. The same conflict and the waiting operation also keep the download from replacing
// the local name with "Theirs".
TEST_F(SyncRunTest, aRecordInConflictIsNeitherUploadedNorOverwritten)
{
    queue(QStringLiteral("player"), QStringLiteral("First"));
    const QString conflicted = queue(QStringLiteral("player"), QStringLiteral("Mine"));
    queue(QStringLiteral("player"), QStringLiteral("Third"));
    storage.set(QStringLiteral("conflicts"), QStringLiteral("player/") + conflicted, Json{{"version", 3}});
    service.putRecord(QStringLiteral("players"), conflicted, serverRecord(conflicted, QStringLiteral("Theirs"), 3));

    EXPECT_EQ(resultOf(session->synchronize()),
              QStringLiteral("Sync finished. Review conflicting changes in Settings."));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Uploading changes · 1/3")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Uploading changes · 2/3")));
    // The progress counts the held operation too: the status reaches 3/3 although only two PUTs
    // are sent and one operation stays in the outbox.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Uploading changes · 3/3")));
    EXPECT_EQ(service.requestsTo("PUT", QString()).size(), 2);
    EXPECT_EQ(outboxSize(), 1u);
    EXPECT_EQ(nameOf(storage.get(QStringLiteral("players"), conflicted)), QStringLiteral("Mine"));
}

// Both operations were queued for a record this device takes to be new, so the first upload names
// base version 0 while the service already holds version 4. The refusal is stored as a conflict,
// and the second operation is not sent, since it builds on a change the service did not take.
TEST_F(SyncRunTest, aRefusedUploadRecordsTheConflictAndHoldsTheRecordsLaterOperations)
{
    const QString id = queue(QStringLiteral("tournament"), QStringLiteral("Mine"));
    storage.queueWrite(QStringLiteral("tournament"), id, document(id, QStringLiteral("Mine again")));
    service.putRecord(QStringLiteral("tournaments"), id, serverRecord(id, QStringLiteral("Theirs"), 4));

    EXPECT_EQ(resultOf(session->synchronize()),
              QStringLiteral("Sync finished. Review conflicting changes in Settings."));
    EXPECT_EQ(service.requestsTo("PUT", QString()).size(), 1);
    // The refused operation stays queued along with the held one; recording a conflict does not
    // use up local work.
    EXPECT_EQ(outboxSize(), 2u);
    const auto conflict = storage.get(QStringLiteral("conflicts"), id);
    ASSERT_TRUE(conflict.has_value());
    // The stored conflict takes its version from the service's record and also notes the kind,
    // which the bare tournament key does not show.
    EXPECT_EQ((*conflict)["version"], 4);
    EXPECT_EQ((*conflict)["kind"], "tournament");
    EXPECT_EQ(nameOf(storage.get(QStringLiteral("tournaments"), id)), QStringLiteral("Mine again"));
}

// The service's version 2 clashes with a new local series, but the document sent back with the
// refusal has no name and the validator throws on it. The validator's sentence becomes the failure
// of the whole run, no conflict is stored, and the operation stays in the outbox.
TEST_F(SyncRunTest, aConflictDocumentThatDoesNotValidateIsReportedNotStored)
{
    const QString id = queue(QStringLiteral("series"), QStringLiteral("Mine"));
    service.putRecord(QStringLiteral("series"), id, FakeService::Record{2, Json{{"id", id.toStdString()}}, false});
    storage.setValidator([](const QString&, const Json& value) {
        if (!value.contains("name")) {
            throw core::FormatError(QStringLiteral("Enter a series name."));
        }
    });
    EXPECT_EQ(failureText(session->synchronize()), QStringLiteral("Enter a series name."));
    EXPECT_FALSE(storage.get(QStringLiteral("conflicts"), QStringLiteral("series/") + id).has_value());
    EXPECT_EQ(outboxSize(), 1u);
}

// Exactly 100 players fill one page. A full page does not tell whether more follows, so a second
// request at offset 100 is needed to find the end; with 99 players one request would do.
TEST_F(SyncRunTest, downloadsPageByPageAndAppliesOnlyWhatNoLocalWorkHolds)
{
    QStringList ids;
    for (int i = 0; i < 100; ++i) {
        ids << core::newUuidV4();
        service.putRecord(
            QStringLiteral("players"), ids.last(), serverRecord(ids.last(), QStringLiteral("P%1").arg(i), 3));
    }
    std::sort(ids.begin(), ids.end());
    // A record the service deleted, one older than what this device confirmed, one equal to it, and
    // one with a local change waiting.
    service.putRecord(QStringLiteral("series"), ids[0], serverRecord(ids[0], QStringLiteral("Gone"), 2, true));
    // Both tournaments are confirmed locally at version 4. The service's version 3 is older and
    // must leave "Local" alone, while its version 4 is equal and is still applied. The comparison
    // therefore turns away only lower versions.
    const QString older = core::newUuidV4();
    const QString equal = core::newUuidV4();
    service.putRecord(QStringLiteral("tournaments"), older, serverRecord(older, QStringLiteral("Server old"), 3));
    service.putRecord(QStringLiteral("tournaments"), equal, serverRecord(equal, QStringLiteral("Server same"), 4));
    storage.set(QStringLiteral("tournaments"), older, document(older, QStringLiteral("Local")));
    storage.set(QStringLiteral("metadata"), older, Json{{"nextVersion", 4}, {"confirmedVersion", 4}});
    storage.set(QStringLiteral("metadata"), equal, Json{{"nextVersion", 4}, {"confirmedVersion", 4}});
    EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("Your workspace is up to date."));
    const auto pages = service.requestsTo("GET", QStringLiteral("players"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].query, QStringLiteral("offset=0&includeDeleted=true"));
    EXPECT_EQ(pages[1].query, QStringLiteral("offset=100&includeDeleted=true"));
    EXPECT_EQ(storage.size(QStringLiteral("players")), 100u);
    // A record deleted on the service is kept locally and marked with `_deleted`, not removed.
    // `includeDeleted=true` in the page query is what brings such records in.
    EXPECT_EQ(storage.get(QStringLiteral("series"), ids[0]).value()["_deleted"], true);
    EXPECT_EQ(nameOf(storage.get(QStringLiteral("tournaments"), older)), QStringLiteral("Local"));
    EXPECT_EQ(nameOf(storage.get(QStringLiteral("tournaments"), equal)), QStringLiteral("Server same"));
}

// Checks the rule that guards local work on its own, without a session or network. In each case
// the local name is "Local" and the incoming one "Server", so the name left in storage tells
// whether the record was applied.
TEST(ApplyServerRecord, skipsRecordsWithLocalWorkPending)
{
    const QString id = core::newUuidV4();
    const Json incoming = Json{{"id", id.toStdString()},
                               {"version", 5},
                               {"document", document(id, QStringLiteral("Server"))},
                               {"deleted", false}};
    struct Case
    {
        const char* name;
        std::optional<Json> operation; // queued in the outbox
        bool conflict;
        bool applied;
    };
    // An operation that has a `tournamentId` but no `kind` must count as the tournament's. If it
    // did not, a download would overwrite a change still waiting to be uploaded.
    const Json untyped = Json{{"tournamentId", id.toStdString()},
                              {"operationId", "x"},
                              {"baseVersion", 0},
                              {"document", Json::object()},
                              {"deleted", false}};
    // The same id under another kind. Pending work is matched by kind and id together, so a
    // player's operation must not hold back a tournament.
    Json ofPlayer = untyped;
    ofPlayer["kind"] = "player";
    const Case cases[] = {
        {"nothing pending", std::nullopt, false, true},
        {"an operation without kind is the tournament's", untyped, false, false},
        {"another kind's operation of the same id", ofPlayer, false, true},
        {"an open conflict", std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new storage for each case keeps one case's outbox entry or conflict from deciding the
        // next.
        testing::MemoryServiceStorage storage;
        storage.set(QStringLiteral("tournaments"), id, document(id, QStringLiteral("Local")));
        if (c.operation) {
            storage.addOutbox(*c.operation);
        }
        if (c.conflict) {
            // No operation is queued here, so this shows that an open conflict alone is enough to
            // hold the server's record back.
            storage.set(QStringLiteral("conflicts"), id, Json{{"version", 5}});
        }
        resultOf(storage.transact(
            [&](ServiceTransaction& t) { applyServerRecord(t, QStringLiteral("tournament"), incoming); }));
        EXPECT_EQ(nameOf(storage.get(QStringLiteral("tournaments"), id)),
                  c.applied ? QStringLiteral("Server") : QStringLiteral("Local"));
    }
}

// A refusal may carry an older version than the conflict already on file. Starting from 7, a
// refusal at 5 changes nothing and one at 8 replaces it, so the stored conflict does not go back
// in version.
TEST(RecordConflict, keepsANewerStoredConflict)
{
    const QString id = core::newUuidV4();
    testing::MemoryServiceStorage storage;
    storage.queueWrite(QStringLiteral("tournament"), id, document(id, QStringLiteral("Local")));
    const qint64 key = storage.outbox().front().first;
    // This conflict is stored without a `kind`. Finding one at the end shows that the refusal at
    // version 8 replaced the whole entry and did not just raise its number.
    storage.set(QStringLiteral("conflicts"), id, Json{{"id", id.toStdString()}, {"version", 7}});
    auto refusal = [&](qint64 version) {
        return Json{{"id", id.toStdString()},
                    {"version", version},
                    {"document", document(id, QStringLiteral("Server"))},
                    {"deleted", false}};
    };
    resultOf(storage.transact(
        [&](ServiceTransaction& t) { recordConflict(t, key, id, QStringLiteral("tournament"), refusal(5)); }));
    EXPECT_EQ(storage.get(QStringLiteral("conflicts"), id).value()["version"], 7);
    resultOf(storage.transact(
        [&](ServiceTransaction& t) { recordConflict(t, key, id, QStringLiteral("tournament"), refusal(8)); }));
    EXPECT_EQ(storage.get(QStringLiteral("conflicts"), id).value()["version"], 8);
    EXPECT_EQ(storage.get(QStringLiteral("conflicts"), id).value()["kind"], "tournament");
}

// A filtered run is an upload only: it sends the operations of the named tournaments, leaves the
// player's and the other tournament's in the outbox, and downloads nothing. For that reason it
// must not set `lastSync`, which would claim a full synchronization.
TEST_F(SyncRunTest, aFilteredRunUploadsOnlyTheTournamentsItNames)
{
    queue(QStringLiteral("player"), QStringLiteral("Player"));
    const QString tournament = queue(QStringLiteral("tournament"), QStringLiteral("Open"));
    queue(QStringLiteral("tournament"), QStringLiteral("Other"));
    EXPECT_EQ(resultOf(session->synchronize(QSet<QString>{tournament})), QStringLiteral("1 changes uploaded."));
    EXPECT_EQ(service.requestsTo("PUT", QString()).size(), 1);
    EXPECT_TRUE(service.requestsTo("GET", QString()).isEmpty());
    EXPECT_TRUE(settingText("lastSync").isEmpty());
    EXPECT_EQ(outboxSize(), 2u);
    // An empty set is not the same as no filter. It names no tournament, so nothing is sent
    // although two operations are waiting; reading it as "no filter" would upload everything.
    EXPECT_EQ(resultOf(session->synchronize(QSet<QString>{})), QStringLiteral("No changes to upload."));
}

TEST_F(SyncRunTest, refusesToRunWithoutASessionOrTwiceAtOnce)
{
    // The delayed page keeps the first run open long enough for the second call to find it in
    // progress.
    service.addFault({"GET", QStringLiteral("players"), FakeService::FaultKind::Delay, 0, 1, 200});
    auto first = session->synchronize();
    // A second call ends normally with a message and is not a failure, whereas a call without a
    // session fails. Callers that tell the two apart depend on this.
    EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("Synchronization is already running."));
    // The first run has to end before the session is cleared; otherwise the sign-out would stop it
    // halfway and the last check would meet a run still in progress.
    resultOf(first);
    session->clearSession();
    EXPECT_EQ(failureText(session->synchronize()),
              QStringLiteral("Sign in to synchronize. Your work is saved on this device."));
}

// Every fault leaves the local documents and the unconfirmed operations as they were and shows the
// sentence of the failure.
TEST_F(SyncRunTest, survivesEveryFaultOfTheServiceWithoutLosingLocalWork)
{
    struct Case
    {
        const char* name;
        FakeService::Fault fault;
        const char* message;
        // Confirmation follows queue order. Each case queues a tournament and then a player: a
        // fault on the tournament's upload confirms 0, even if the player's upload got through, a
        // fault on the player's confirms 1, and a fault in the downloads comes after both are
        // confirmed.
        std::size_t confirmed; // operations the service confirmed before the fault
    };
    const Case cases[] = {
        // Uploads travel together, so a fault names the operation it hits: the first is a
        // tournament's, the second a player's.
        {"stalled upload",
         {"PUT", QStringLiteral("tournaments"), FakeService::FaultKind::Stall},
         "Connection unavailable. Please try again.",
         0},
        {"upload 500",
         {"PUT", QStringLiteral("tournaments"), FakeService::FaultKind::Status500},
         "The server did not accept a change (500). All local data is safe.",
         0},
        {"malformed upload answer",
         {"PUT", QStringLiteral("tournaments"), FakeService::FaultKind::MalformedJson},
         "The server sent an answer this app cannot read. All local data is safe.",
         0},
        {"401 mid-run",
         {"PUT", QStringLiteral("players"), FakeService::FaultKind::Unauthorized},
         "Your session has expired. Sign in again.",
         1},
        {"download 500",
         {"GET", QStringLiteral("series"), FakeService::FaultKind::Status500},
         "Could not download server changes. Try again later.",
         2},
        {"malformed page",
         {"GET", QStringLiteral("players"), FakeService::FaultKind::MalformedJson},
         "The server sent an answer this app cannot read. All local data is safe.",
         2},
        {"401 on a page",
         {"GET", QStringLiteral("tournaments"), FakeService::FaultKind::Unauthorized},
         "Your session has expired. Sign in again.",
         2},
        {"stalled page",
         {"GET", QStringLiteral("players"), FakeService::FaultKind::Stall},
         "Connection unavailable. Please try again.",
         2},
    };
    // The stall cases end only when the time limit runs out, so it is shortened to 300 ms to keep
    // the test quick.
    ServiceTimeLimits quick = session->timeLimits();
    quick.synchronization = std::chrono::milliseconds(300);
    session->setTimeLimits(quick);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!session->isSignedIn()) {
            resultOf(
                client->signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery")));
        }
        service.clearFaults();
        // The tournament must be queued before the player, because the `confirmed` counts rely on
        // that order.
        const QString first = queue(QStringLiteral("tournament"), QStringLiteral("First"));
        const QString second = queue(QStringLiteral("player"), QStringLiteral("Second"));
        // Each case ends with an empty outbox, so this is 2 each time. The 401 on the player's
        // upload, for example, leaves 2 - 1 = 1 operation.
        const std::size_t before = outboxSize();
        service.addFault(c.fault);

        EXPECT_EQ(failureText(session->synchronize()), QString::fromLatin1(c.message));
        EXPECT_FALSE(session->syncRunning());
        EXPECT_TRUE(session->lastSyncError());
        EXPECT_EQ(outboxSize(), before - c.confirmed);
        // The documents must survive apart from the outbox: a failed run may leave operations
        // unconfirmed but must not roll back what the user sees.
        EXPECT_EQ(nameOf(storage.get(QStringLiteral("tournaments"), first)), QStringLiteral("First"));
        EXPECT_EQ(nameOf(storage.get(QStringLiteral("players"), second)), QStringLiteral("Second"));

        // Once the service is well again, the next run finishes the work.
        service.clearFaults();
        // An expired session can leave the user signed out, and a run without a session is
        // refused, so the retry may need a new sign-in first.
        if (!session->isSignedIn()) {
            resultOf(
                client->signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery")));
        }
        resultOf(session->synchronize());
        EXPECT_EQ(outboxSize(), 0u);
    }
}

// The service stores the change, but its answer is lost, so the device cannot tell this from an
// upload that never arrived. It has to send the operation again, and the service has to recognize
// it.
TEST_F(SyncRunTest, anUploadAppliedBeforeTheConnectionDroppedIsNotDuplicatedOnRetry)
{
    const QString id = queue(QStringLiteral("tournament"), QStringLiteral("Open"));
    service.addFault({"PUT", QString(), FakeService::FaultKind::DropAfterApply});
    // The HTTP layer may resend an idempotent PUT by itself after the drop; either way the run that
    // does not see an answer keeps the operation, and a later one completes it.
    const QString firstRun = failureText(session->synchronize());
    // An empty text means the run succeeded because the HTTP layer had already repeated the
    // request. Otherwise the operation is still queued and needs a second run.
    if (!firstRun.isEmpty()) {
        EXPECT_EQ(firstRun, QStringLiteral("Connection unavailable. Please try again."));
        EXPECT_EQ(outboxSize(), 1u);
        EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("1 changes synchronized."));
    }
    const auto puts = service.requestsTo("PUT", QString());
    ASSERT_GE(puts.size(), 2);
    for (int i = 1; i < puts.size(); ++i) {
        // Each attempt must carry the same operation id and base version. With a new id, the
        // service would take the repeat for a separate change against version 0 and not for the
        // one it already applied.
        EXPECT_EQ(putBody(i)["operationId"], putBody(0)["operationId"]);
        EXPECT_EQ(putBody(i)["baseVersion"], 0);
    }
    // Version 1 after at least two PUTs is the proof that the change was applied once; applying
    // the repeat as well would have given version 2.
    EXPECT_EQ(service.record(QStringLiteral("tournaments"), id)->version, 1);
    EXPECT_EQ(outboxSize(), 0u);
}

TEST_F(SyncRunTest, aSignOutDuringAnUploadStopsTheRunAndKeepsTheOperation)
{
    const QString id = queue(QStringLiteral("tournament"), QStringLiteral("Open"));
    service.addFault({"PUT", QString(), FakeService::FaultKind::Delay, 0, 1, 200});
    auto run = session->synchronize();
    // Waits until the service has logged the PUT, so the sign-out surely falls between the request
    // and its delayed answer. Signing out earlier would only test a run that had sent nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.requestsTo("PUT", QString()).isEmpty(); }, 5000));
    session->clearSession();
    EXPECT_EQ(failureText(run), QStringLiteral("Account changed. Synchronization stopped."));
    EXPECT_FALSE(session->syncRunning());
    // An answer that arrives after the account has gone must not confirm anything, so the
    // operation remains for a later run even though the service received it.
    EXPECT_EQ(outboxSize(), 1u);
    (void)id;
}

// A record that cannot be stored is skipped like a stale one: the local copy stays, the records after
// it arrive, and the organizer reads which record it was and why, once.
TEST_F(SyncRunTest, aRecordThatCannotBeStoredIsSkippedNamedOnceAndTheRestArrive)
{
    struct Case
    {
        const char* name;
        // A function, because the local player's id is created anew for each case and some of the
        // documents have to contain it.
        std::function<Json(const QString& id)> record; // the service's record of the local player
        const char* notice;
    };
    const Case cases[] = {
        {"a document of another id",
         [](const QString&) {
             return Json{{"id", core::newUuidV4().toStdString()}, {"name", "Other"}};
         },
         R"(The player "Other" from the server was skipped. Mismatched workspace record.)"},
        {"a document that does not validate",
         [](const QString& id) { return document(id, QStringLiteral("Bad")); },
         R"(The player "Bad" from the server was skipped. Not a player.)"},
        {"a document of another type",
         [](const QString&) { return Json::array(); },
         R"(The player "<id>" from the server was skipped. The value "document" must be a group of named values.)"},
    };
    // The array document must be turned away before this validator runs: `value()` on an array
    // throws the JSON library's own error, not the sentence that case expects.
    storage.setValidator([](const QString&, const Json& value) {
        if (value.value("name", std::string()) == "Bad") {
            throw core::FormatError(QStringLiteral("Not a player."));
        }
    });
    // Storage and service are not reset between the cases, so the broken records of earlier cases
    // are downloaded again. The single notice expected for each case therefore also shows that a
    // record named before stays silent in later runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sorting gives the broken record the lower id and the good one the higher, so the good
        // record comes after the failure in id order.
        QStringList ids{core::newUuidV4(), core::newUuidV4()};
        std::sort(ids.begin(), ids.end());
        const QString local = ids[0];
        const QString after = ids[1];
        storage.set(QStringLiteral("players"), local, document(local, QStringLiteral("Mine")));
        // Confirmed version 1 is below the service's 2, so the record is not stale and would be
        // applied if it could be stored. This makes the broken document the only reason for the
        // skip.
        storage.set(QStringLiteral("metadata"), QStringLiteral("player/") + local, Json{{"nextVersion", 1}, {"confirmedVersion", 1}});
        service.putRecord(QStringLiteral("players"), local, FakeService::Record{2, c.record(local), false});
        service.putRecord(QStringLiteral("players"), after, serverRecord(after, QStringLiteral("After"), 1));

        // The array has no name to show, so its notice falls back to the record's id, which is
        // known only at this point.
        const QString notice = QString::fromUtf8(c.notice).replace(QStringLiteral("<id>"), local);
        EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("Your workspace is up to date. ") + notice);
        EXPECT_EQ(session->syncNotices(), QStringList{notice});
        EXPECT_EQ(nameOf(storage.get(QStringLiteral("players"), local)), QStringLiteral("Mine"));
        // The confirmed version must stay at 1. Moving it to 2 would mark a copy as received that
        // was not stored.
        EXPECT_EQ(storage.get(QStringLiteral("metadata"), QStringLiteral("player/") + local),
                  (Json{{"nextVersion", 1}, {"confirmedVersion", 1}}));
        EXPECT_EQ(nameOf(storage.get(QStringLiteral("players"), after)), QStringLiteral("After"));
        EXPECT_FALSE(settingText("lastSync").isEmpty());

        // The service sends it again unchanged: skipped again, without a second message.
        EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("Your workspace is up to date."));
        EXPECT_TRUE(session->syncNotices().isEmpty());
        EXPECT_EQ(nameOf(storage.get(QStringLiteral("players"), local)), QStringLiteral("Mine"));
    }
}

// Past the named few, the result counts the skipped records; the rest of the page is applied.
TEST_F(SyncRunTest, manySkippedRecordsAreNamedUpToThreeAndCounted)
{
    for (int i = 0; i < 5; ++i) {
        const QString id = core::newUuidV4();
        // An id that is a number cannot match the record's key, so these five documents are
        // skipped while "Cup" beside them is stored.
        service.putRecord(QStringLiteral("series"), id, FakeService::Record{1, Json{{"id", 7}}, false});
    }
    const QString good = core::newUuidV4();
    service.putRecord(QStringLiteral("series"), good, serverRecord(good, QStringLiteral("Cup"), 1));
    const QString result = resultOf(session->synchronize());
    EXPECT_EQ(session->syncNotices().size(), 5);
    EXPECT_TRUE(result.endsWith(QStringLiteral(" 2 more records from the server were skipped."))) << result.toStdString();
    // The named notices say "was skipped." and the closing count says "were skipped.", so this
    // counts only the named ones: 5 skipped, 3 named, 2 left for the count. `syncNotices()` still
    // holds all five.
    EXPECT_EQ(result.count(QStringLiteral("was skipped.")), 3);
    EXPECT_EQ(nameOf(storage.get(QStringLiteral("series"), good)), QStringLiteral("Cup"));
}

// The id becomes part of the request path, where the slashes and dots in this one would lead to
// another address than `tournaments/<id>`. The run fails before sending any upload, and the
// operation stays in the outbox.
TEST_F(SyncRunTest, recordIdsThatAreNotUuidsNeverReachARequestPath)
{
    storage.queueWrite(QStringLiteral("tournament"),
                       QStringLiteral("../../auth/logout"),
                       document(QStringLiteral("../../auth/logout"), QStringLiteral("Odd")));
    EXPECT_EQ(failureText(session->synchronize()), QStringLiteral("Invalid workspace record id."));
    EXPECT_TRUE(service.requestsTo("PUT", QString()).isEmpty());
    EXPECT_TRUE(service.requestsTo("POST", QStringLiteral("auth/logout")).isEmpty());
    EXPECT_EQ(outboxSize(), 1u);
}

TEST_F(SyncRunTest, endlessPagingStopsWithAClearError)
{
    // The service goes on offering further pages, so only the limit can end the loop. With a limit
    // of 3 there are exactly three requests and the run fails; it does not pass off a partial
    // download as complete.
    session->setDownloadPageLimit(3);
    service.addFault({"GET", QStringLiteral("players"), FakeService::FaultKind::EndlessPage, 0, -1});
    EXPECT_EQ(failureText(session->synchronize()),
              QStringLiteral("Could not download server changes. Try again later."));
    EXPECT_EQ(service.requestsTo("GET", QStringLiteral("players")).size(), 3);
}

// A large first synchronization may take long; it goes on as long as every request is answered
// within its own limit, and only a request that is not ends it.
TEST_F(SyncRunTest, aRunLastsAsLongAsItsRequestsAreEachAnsweredInTime)
{
    ServiceTimeLimits limits = session->timeLimits();
    // Five answers of 150 ms each take at least 750 ms, well past this limit of 400 ms, while each
    // single answer stays within it. The run can succeed only if the limit is counted anew for
    // each request.
    limits.synchronization = std::chrono::milliseconds(400);
    session->setTimeLimits(limits);
    // The operations of one record go one after another, so the run takes five answers' time.
    const QString id = queue(QStringLiteral("tournament"), QStringLiteral("Open 1"));
    for (int i = 2; i <= 5; ++i) {
        storage.queueWrite(QStringLiteral("tournament"), id, document(id, QStringLiteral("Open %1").arg(i)));
    }
    service.addFault({"PUT", QString(), FakeService::FaultKind::Delay, 0, -1, 150});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("5 changes synchronized."));
    // Without this check the test would also pass if the delays had not taken effect and the run
    // had simply been quick.
    EXPECT_GT(clock.elapsed(), limits.synchronization.count());
    EXPECT_EQ(service.record(QStringLiteral("tournaments"), id)->version, 5);

    service.clearFaults();
    // The other half of the rule: a single request without an answer ends the run, even though the
    // earlier ones were answered in time.
    service.addFault({"GET", QStringLiteral("series"), FakeService::FaultKind::Stall});
    EXPECT_EQ(failureText(session->synchronize()), QStringLiteral("Connection unavailable. Please try again."));
    EXPECT_FALSE(session->syncRunning());
}

// While an upload waits for its answer, the uploads of other records are on their way; a later
// operation of the same record waits for the earlier one's answer, and nothing goes out after a
// failure.
TEST_F(SyncRunTest, uploadsOfOtherRecordsTravelWhileAnEarlierOneIsUnanswered)
{
    ServiceTimeLimits limits = session->timeLimits();
    // Long enough for the other five uploads to reach the service while the first one stalls, and
    // short enough for the run to fail soon after.
    limits.synchronization = std::chrono::milliseconds(1000);
    session->setTimeLimits(limits);
    const QString stalled = queue(QStringLiteral("tournament"), QStringLiteral("Open"));
    for (int i = 0; i < 5; ++i) {
        queue(QStringLiteral("player"), QStringLiteral("P%1").arg(i));
    }
    storage.queueWrite(QStringLiteral("tournament"), stalled, document(stalled, QStringLiteral("Open 2")));
    service.addFault({"PUT", QStringLiteral("tournaments"), FakeService::FaultKind::Stall});

    QFuture<QString> run = session->synchronize();
    // Also stops waiting when the run ends, so an implementation that sends one upload at a time
    // fails on the next line with its message and not through a timeout.
    ASSERT_TRUE(testing::spinUntil([&] { return service.requestsTo("PUT", QString()).size() == 6 || run.isFinished(); }));
    EXPECT_FALSE(run.isFinished()) << "the uploads after the stalled one were not sent while it waited";
    EXPECT_EQ(failureText(run), QStringLiteral("Connection unavailable. Please try again."));
    // Requests in flight together may reach the service in any order: the stalled record's first
    // operation went out, its second did not, and the five players went out beside it.
    const auto puts = service.requestsTo("PUT", QString());
    ASSERT_EQ(puts.size(), 6);
    int tournamentPuts = 0;
    int playerPuts = 0;
    for (const auto& put : puts) {
        tournamentPuts += put.path == QStringLiteral("tournaments/") + stalled ? 1 : 0;
        playerPuts += put.path.startsWith(QStringLiteral("players/")) ? 1 : 0;
    }
    EXPECT_EQ(tournamentPuts, 1);
    EXPECT_EQ(playerPuts, 5);
    // All seven operations stay queued: the tournament's two and the five players'. The players'
    // uploads reached the service, but they stand behind the failed one in the queue and are not
    // confirmed; the next run sends them again.
    EXPECT_EQ(outboxSize(), 7u);
}

// While a large collection arrives page by page, the status says how many of its records are in.
TEST_F(SyncRunTest, aLargeDownloadSaysHowManyRecordsHaveArrived)
{
    // 250 records make pages of 100, 100 and 50. A count is shown after each full page, so 100 and
    // 200 appear; the short third page ends the collection and no "250 received" follows.
    for (int i = 0; i < 250; ++i) {
        const QString id = core::newUuidV4();
        service.putRecord(QStringLiteral("tournaments"), id, serverRecord(id, QStringLiteral("T%1").arg(i), 1));
    }
    EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("Your workspace is up to date."));
    EXPECT_EQ(statuses,
              (QStringList{QStringLiteral("Preparing synchronization…"),
                           QStringLiteral("Downloading players…"),
                           QStringLiteral("Downloading series…"),
                           QStringLiteral("Downloading tournaments…"),
                           QStringLiteral("Downloading tournaments… 100 received"),
                           QStringLiteral("Downloading tournaments… 200 received"),
                           QString()}));
    EXPECT_EQ(storage.size(QStringLiteral("tournaments")), 250u);
}

// Answers that cannot be read whole and exactly as sent fail the run before anything is stored.
TEST_F(SyncRunTest, anUnreadableOrOversizedPageStoresNothing)
{
    const QString id = core::newUuidV4();
    // The byte 0xF5 cannot occur in valid UTF-8. The rest of the record is well formed, so the
    // encoding is the only reason to refuse the page.
    const QByteArray record = "{\"id\":\"" + id.toLatin1()
                              + "\",\"version\":1,\"deleted\":false,\"document\":{\"id\":\"" + id.toLatin1()
                              + "\",\"name\":\"Erd\xF5s\"}}";
    // The first answer is complete but wrongly encoded. The second sends a single character while
    // claiming a length of 200 << 20 = 209,715,200 bytes, and must fail as unreadable too.
    const FakeService::Fault faults[] = {
        // Invalid UTF-8 would otherwise be stored with U+FFFD as a confirmed copy and go back to
        // the service with the next edit.
        {"GET", QStringLiteral("players"), FakeService::FaultKind::RawBody, 0, 1, 0, "[" + record + "]"},
        {"GET", QStringLiteral("players"), FakeService::FaultKind::ClaimedLength, 0, 1, 0, "[", qint64(200) << 20},
    };
    for (const auto& fault : faults) {
        service.clearFaults();
        service.addFault(fault);
        EXPECT_EQ(failureText(session->synchronize()),
                  QStringLiteral("The server sent an answer this app cannot read. All local data is safe."));
        EXPECT_FALSE(storage.get(QStringLiteral("players"), id).has_value());
        // The metadata has to be missing as well: a confirmed version without its document would
        // make the device believe it holds the record.
        EXPECT_FALSE(storage.get(QStringLiteral("metadata"), QStringLiteral("player/") + id).has_value());
    }
}

// Accepted uploads are confirmed in batches, not one transaction (and one sync to the disk) each; every
// one of them is confirmed by the end of the run.
TEST_F(SyncRunTest, acceptedUploadsAreConfirmedInBatches)
{
    QStringList ids;
    for (int i = 0; i < 40; ++i) {
        ids << queue(QStringLiteral("player"), QStringLiteral("P%1").arg(i));
    }
    // Taken after the queueing, so only the run's own transactions count. The 40 conflict checks
    // already use 40 of the 50 allowed; one more transaction for each confirmation would bring it
    // to 80 and fail.
    const int before = storage.transactionCount();
    EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("40 changes synchronized."));
    EXPECT_EQ(outboxSize(), 0u);
    for (const QString& id : ids) {
        const auto version = storage.get(QStringLiteral("metadata"), QStringLiteral("player/") + id);
        ASSERT_TRUE(version.has_value());
        EXPECT_EQ(version->value("confirmedVersion", qint64(0)), 1);
    }
    // One read of the outbox, one conflict check per operation, a few confirmations, the pages and
    // the end of the run.
    EXPECT_LE(storage.transactionCount() - before, 40 + 10);
}

// A page is applied in few transactions (not one per record), and a page far beyond the page size
// that a broken service sends is refused before anything of it is stored.
TEST_F(SyncRunTest, aDownloadPageIsAppliedInFewTransactionsAndBoundedInWhatItHolds)
{
    for (int i = 0; i < 250; ++i) {
        const QString id = core::newUuidV4();
        service.putRecord(QStringLiteral("players"), id, serverRecord(id, QStringLiteral("P%1").arg(i), 1));
    }
    const int before = storage.transactionCount();
    EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("Your workspace is up to date."));
    EXPECT_EQ(storage.size(QStringLiteral("players")), 250u);
    // The run covers three pages of players and two empty collections. One transaction per record
    // would need at least 250, so a bound of 12 leaves room only for a few per page.
    EXPECT_LT(storage.transactionCount() - before, 12);

    QByteArray body = "[";
    QString stray;
    // 1001 records are about ten times a normal page. Each is well formed and its document carries
    // the matching id, so only the number of records can be the reason for refusing the answer.
    for (int i = 0; i < 1001; ++i) {
        stray = core::newUuidV4();
        body += (i > 0 ? "," : "") + QByteArray("{\"id\":\"") + stray.toLatin1()
                + "\",\"version\":1,\"deleted\":false,\"document\":{\"id\":\"" + stray.toLatin1() + "\"}}";
    }
    body += "]";
    service.addFault({"GET", QStringLiteral("series"), FakeService::FaultKind::RawBody, 0, 1, 0, body});
    EXPECT_EQ(failureText(session->synchronize()),
              QStringLiteral("Could not download server changes. Try again later."));
    EXPECT_EQ(storage.size(QStringLiteral("series")), 0u);
}

// Each slice of a page ends once its time is up; the event loop turns before the next one, and a
// record that cannot be stored is skipped whether it fails alone or among others in one slice.
TEST_F(SyncRunTest, aLongPageIsAppliedInSlicesWithTheEventLoopTurningBetweenThem)
{
    // Puts five records on the service and returns their ids in sorted order. The one at index 3
    // is named "Bad", which leaves good records on both sides of the failure.
    const auto fill = [this](const QString& collection, const QString& prefix) {
        QStringList ids;
        for (int i = 0; i < 5; ++i) {
            ids << core::newUuidV4();
        }
        std::sort(ids.begin(), ids.end());
        for (int i = 0; i < 5; ++i) {
            const QString name = i == 3 ? QStringLiteral("Bad") : prefix + QString::number(i);
            service.putRecord(collection, ids[i], serverRecord(ids[i], name, 1));
        }
        return ids;
    };
    const QStringList players = fill(QStringLiteral("players"), QStringLiteral("P"));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // A timer with interval 0 fires whenever the event loop turns, so `ticks` measures whether
    // control went back to the loop.
    ticker.start(0);
    QList<int> ticksSeen;
    // Runs as each record is checked and notes the tick count at that moment. Two records handled
    // without a turn of the loop between them would show the same number.
    storage.setValidator([&](const QString&, const Json& document) {
        ticksSeen << ticks;
        if (document.value("name", std::string()) == "Bad") {
            throw core::FormatError(QStringLiteral("Not a player."));
        }
    });
    // With no time allowed, a slice is over after its first record, so each of the five gets a
    // slice of its own.
    session->setDownloadSliceTime(std::chrono::milliseconds(0));
    const QString skipped = QStringLiteral(R"(The player "Bad" from the server was skipped. Not a player.)");
    EXPECT_EQ(resultOf(session->synchronize()), QStringLiteral("Your workspace is up to date. ") + skipped);
    // Five checks for five records: the failing one is not validated a second time when it is
    // alone in its slice.
    ASSERT_EQ(ticksSeen.size(), 5);
    for (int i = 1; i < ticksSeen.size(); ++i) {
        EXPECT_GT(ticksSeen[i], ticksSeen[i - 1]) << i;
    }
    EXPECT_EQ(storage.size(QStringLiteral("players")), 4u);
    EXPECT_FALSE(storage.get(QStringLiteral("players"), players[3]).has_value());

    // In one slice, the failing record keeps the records before it and after it.
    const QStringList series = fill(QStringLiteral("series"), QStringLiteral("S"));
    // A minute is ample for all five series to share one slice. The failure at index 3 then must
    // not undo S0 to S2, which were handled before it, nor keep S4 from being stored.
    session->setDownloadSliceTime(std::chrono::milliseconds(60000));
    EXPECT_EQ(resultOf(session->synchronize()),
              QStringLiteral("Your workspace is up to date. ")
                  + QStringLiteral(R"(The series "Bad" from the server was skipped. Not a player.)"));
    // The second run downloads the players again. The count stays at 4 and the result names only
    // the series, because the skipped player was already reported in the first run.
    EXPECT_EQ(storage.size(QStringLiteral("players")), 4u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(nameOf(storage.get(QStringLiteral("series"), series[i])), i == 3 ? QString() : QStringLiteral("S%1").arg(i))
            << i;
    }
}

TEST_F(SyncRunTest, aRefusedConnectionFailsTheRunWithTheConnectionSentence)
{
    queue(QStringLiteral("tournament"), QStringLiteral("Open"));
    // Nothing accepts connections from here on, which is a different failure from a request left
    // unanswered. The user reads the same sentence for both, and the operation queued before the
    // shutdown is kept.
    service.shutdown();
    EXPECT_EQ(failureText(session->synchronize()), QStringLiteral("Connection unavailable. Please try again."));
    EXPECT_EQ(outboxSize(), 1u);
}

} // namespace
} // namespace bv::store
