/*
 * Checks the directory client against a fake service, an in-memory settings store and a clock that
 * moves only when a test sets it. A typical test arranges a fault, a day or a downloaded list,
 * waits for the client's futures through valueOf or outcome, and then counts the requests that
 * reached the service. Those counts separate an answer from the day cache or the local list from
 * one that was fetched. Where the cache itself matters, its entry is read straight from the store.
 */
#include "players/fide/fide_directory_client.h"

#include "core/errors.h"
#include "platform/memory_secure_store.h"
#include "players/fide/offline_fide_list_controller.h"
#include "players/fide/offline_fide_storage.h"
#include "players/fide/testing/fake_fide_service.h"
#include "players/fide/testing/offline_list_fixture.h"
#include "store/account_session.h"
#include "store/testing/memory_service_storage.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace bv::players::fide {
namespace {

using core::Json;
using core::PlayerLibrarySort;
using store::testing::FakeService;
using testing::outcome;
using testing::valueOf;

// The message of FideRecordNotFound, compared in full so that a remembered 404 and a fresh one
// must read the same.
const QString NotFound = QStringLiteral(
    "This FIDE record is not in the synchronized list. You can still open the official profile or keep the ID.");

// Members are destroyed in reverse order, so the client goes first, while the session it refers
// to, the clock, the stores and the folder still exist. Keep the client last when adding a member.
class FideDirectoryClientTest : public ::testing::Test
{
protected:
    FideDirectoryClientTest()
        : fide(service)
        , clock(*core::UtcTime::parse(QStringLiteral("2025-03-05T10:00:00Z")))
    {
        // With pages of 50, 120 players give two full pages and a last one of 20. Player 0 has the
        // ID 100000 and player 1 has 100007.
        fide.setGeneratedPlayers(120);
        session = std::make_unique<store::AccountSession>(storage, secureStore, service.baseUrl());
        client = std::make_unique<FideDirectoryClient>(*session, folder.path());
        client->setClock(clock);
        // Shorter than the normal 15 s, so that a request left without an answer fails the test
        // soon.
        client->setTimeLimit(std::chrono::milliseconds(2000));
    }

    QFuture<FideLookupResult> lookup(const QString& id, bool skipLocal = false)
    {
        return client->lookupFidePlayer(id, skipLocal);
    }
    // The trailing slash counts lookups of single records and leaves out searches, whose path ends
    // at "fide/players".
    int lookupRequests() const { return static_cast<int>(service.requestsTo("GET", QStringLiteral("fide/players/")).size()); }
    // The UTC day stored with the cached answer, or an empty string when the ID has no entry.
    QString cacheDay(const QString& id) const
    {
        const auto entry = storage.get(QStringLiteral("settings"), fideProfileCacheKey(id));
        return entry ? core::toQString((*entry)["day"].get<std::string>()) : QString();
    }

    QTemporaryDir folder;
    FakeService service;
    testing::FakeFideService fide;
    store::testing::MemoryServiceStorage storage;
    platform::MemorySecureStore secureStore;
    core::FixedClock clock;
    std::unique_ptr<store::AccountSession> session;
    std::unique_ptr<FideDirectoryClient> client;
};

TEST_F(FideDirectoryClientTest, twoLookupsOfOneIdShareOneRequestAndItsOutcome)
{
    // Holding back the first answer keeps that lookup in flight while the second one starts;
    // otherwise the day cache could serve the second and hide a missing share.
    service.addFault({"GET", QStringLiteral("fide/players/"), FakeService::FaultKind::Delay, 0, 1, 300});
    QFuture<FideLookupResult> first = lookup(QStringLiteral("100007"));
    QFuture<FideLookupResult> second = lookup(QStringLiteral("100007"));
    EXPECT_EQ(valueOf(first).player.fideId, QStringLiteral("100007"));
    EXPECT_EQ(valueOf(second).player.fideId, QStringLiteral("100007"));
    EXPECT_EQ(lookupRequests(), 1);
    // A finished lookup must leave the in-flight table, or later calls would go on receiving its
    // old outcome.
    EXPECT_EQ(client->lookupsInFlight(), 0);

    // A failure is shared as well: both callers see the same error, and the total rises by one
    // request, from 1 to 2.
    service.addFault({"GET", QStringLiteral("fide/players/100014"), FakeService::FaultKind::Status500, 0, 1, 0});
    QFuture<FideLookupResult> failing = lookup(QStringLiteral("100014"));
    QFuture<FideLookupResult> sharing = lookup(QStringLiteral("100014"));
    const QString unavailable = QStringLiteral("The FIDE directory is unavailable. Try again later.");
    EXPECT_EQ(outcome(failing), unavailable);
    EXPECT_EQ(outcome(sharing), unavailable);
    EXPECT_EQ(lookupRequests(), 2);
}

TEST_F(FideDirectoryClientTest, anUnknownIdIsRememberedForTheRestOfTheUtcDay)
{
    EXPECT_EQ(outcome(lookup(QStringLiteral("999999"))), NotFound);
    // The second call is answered by the entry that the first 404 left behind, so the count stays
    // at 1.
    EXPECT_EQ(outcome(lookup(QStringLiteral("999999"))), NotFound);
    EXPECT_EQ(lookupRequests(), 1);
    // A null profile means that the service was asked that day and did not list the ID, which
    // differs from having no entry at all.
    EXPECT_EQ(storage.get(QStringLiteral("settings"), fideProfileCacheKey(QStringLiteral("999999"))),
              (Json{{"day", "2025-03-05"}, {"profile", nullptr}}));
    // Only 14 hours have passed since 10:00, but the date has changed. The entry expires by UTC
    // day, not by age, so the service is asked again.
    clock.set(*core::UtcTime::parse(QStringLiteral("2025-03-06T00:00:00Z")));
    EXPECT_EQ(outcome(lookup(QStringLiteral("999999"))), NotFound);
    EXPECT_EQ(lookupRequests(), 2);
}

TEST_F(FideDirectoryClientTest, yesterdaysAnswerStandsInMarkedOfflineWhenTodaysRequestFails)
{
    const FideLookupResult fresh = valueOf(lookup(QStringLiteral("100007")));
    EXPECT_FALSE(fresh.status.offline);
    EXPECT_EQ(valueOf(lookup(QStringLiteral("100007"))).player.fideId, QStringLiteral("100007"));
    EXPECT_EQ(lookupRequests(), 1); // the same day: from the cache

    clock.set(*core::UtcTime::parse(QStringLiteral("2025-03-06T08:00:00Z")));
    // The fault stays in place for both lookups below, until clearFaults.
    service.addFault({"GET", QStringLiteral("fide/players/"), FakeService::FaultKind::Status500, 0, -1, 0});
    const FideLookupResult older = valueOf(lookup(QStringLiteral("100007")));
    EXPECT_TRUE(older.status.offline);
    EXPECT_EQ(older.player.json, fresh.player.json);
    // The old entry keeps its own day. Stamped with the 6th, it would pass for today's answer and
    // stop further attempts until midnight.
    EXPECT_EQ(cacheDay(QStringLiteral("100007")), QStringLiteral("2025-03-05"));
    // This ID has no earlier answer to fall back on, so the service's error reaches the caller.
    EXPECT_EQ(outcome(lookup(QStringLiteral("100021"))), QStringLiteral("The FIDE directory is unavailable. Try again later."));
    service.clearFaults();
    // With the service gone there is no HTTP status at all, and the connection error arrives with
    // its own text instead of the directory's.
    service.shutdown();
    EXPECT_EQ(outcome(lookup(QStringLiteral("100028"))), QStringLiteral("Connection unavailable. Please try again."));
}

TEST_F(FideDirectoryClientTest, malformedIdsAreRefusedBeforeAnythingIsRead)
{
    // In order: a leading zero, 12 digits where 11 is the limit, an empty text, a space inside, a
    // text that would alter the request path, and a lone zero, which also counts as a leading
    // zero.
    for (const QString& id : {QStringLiteral("0123"), QStringLiteral("123456789012"), QString(), QStringLiteral("12 3"),
                              QStringLiteral("../1"), QStringLiteral("0")}) {
        EXPECT_EQ(outcome(lookup(id)), QStringLiteral("Enter a numeric FIDE ID.")) << id.toStdString();
    }
    EXPECT_EQ(lookupRequests(), 0);
    // No transaction means that not even the day cache was consulted for these texts.
    EXPECT_EQ(storage.transactionCount(), 0);
    EXPECT_EQ(valueOf(lookup(QStringLiteral("100000"))).player.fideId, QStringLiteral("100000"));
}

TEST_F(FideDirectoryClientTest, aServiceSearchSendsTheTrimmedQueryAndItsParameters)
{
    // The "&" has to arrive inside the query value; sent unencoded, it would end the value at
    // "Nagy " and begin another parameter.
    const FideSearchPage page = valueOf(client->searchFidePlayers(QStringLiteral("  Nagy & co "), true, QStringLiteral("HUN"), 50,
                                                                  PlayerLibrarySort::rapid));
    EXPECT_EQ(page.players.size(), 50);
    // Offset 50 covers records 50 to 99 of 120, so a further page remains.
    EXPECT_TRUE(page.hasMore);
    valueOf(client->searchFidePlayers(QStringLiteral("   "), false, QString(), 0, PlayerLibrarySort::name));
    const auto requests = service.requestsTo("GET", QStringLiteral("fide/players"));
    // The lines below index both requests, so the test has to stop here if one is missing.
    ASSERT_EQ(requests.size(), 2);
    const QUrlQuery first(requests[0].encodedQuery);
    EXPECT_EQ(first.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded), QStringLiteral("Nagy & co"));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("federation")), QStringLiteral("HUN"));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("offset")), QStringLiteral("50"));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("sort")), QStringLiteral("rapid"));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("direction")), QStringLiteral("desc"));
    const QUrlQuery second(requests[1].encodedQuery);
    // A blank search still sends its query parameter, with an empty value, rather than dropping
    // it.
    EXPECT_TRUE(second.hasQueryItem(QStringLiteral("query")));
    EXPECT_EQ(second.queryItemValue(QStringLiteral("query")), QString());
    EXPECT_EQ(second.queryItemValue(QStringLiteral("direction")), QStringLiteral("asc"));
    EXPECT_EQ(requests[1].header("accept"), QByteArray("application/json"));
    // Directory requests carry neither the account's credentials nor the client header, although
    // they go through the account session.
    EXPECT_TRUE(requests[1].header("authorization").isEmpty());
    EXPECT_TRUE(requests[1].header("x-brevanto-client").isEmpty());
}

TEST_F(FideDirectoryClientTest, anActiveDownloadedListAnswersLookupsAndSearchesWithoutTheService)
{
    ASSERT_EQ(outcome(client->offlineList().downloadOfflineFideList()), QStringLiteral("<ok>"));
    // Drops the requests made by the download itself, so that the check for no requests below
    // covers just the lookups and searches.
    service.clearRequests();
    const FideLookupResult local = valueOf(lookup(QStringLiteral("100007")));
    EXPECT_TRUE(local.status.offline);
    EXPECT_TRUE(local.status.downloadedAt.has_value());
    EXPECT_EQ(local.player.json, testing::generatedFidePlayer(1));
    const FideSearchPage page = valueOf(client->searchFidePlayers(QString(), false, QString(), 0, PlayerLibrarySort::name));
    EXPECT_EQ(page.players.size(), 50);
    EXPECT_TRUE(page.hasMore);
    EXPECT_TRUE(page.status.offline);
    EXPECT_EQ(page.status.playerCount, 120);
    // Offset 100 of 120 leaves 20 records and nothing after them.
    EXPECT_EQ(valueOf(client->searchFidePlayers(QString(), false, QString(), 100, PlayerLibrarySort::name)).players.size(), 20);
    EXPECT_FALSE(valueOf(client->searchFidePlayers(QString(), false, QString(), 100, PlayerLibrarySort::name)).hasMore);
    EXPECT_TRUE(service.requests().isEmpty());
    // Lower-case "hun" is refused by the local search, which accepts three capital letters.
    EXPECT_EQ(outcome(client->searchFidePlayers(QStringLiteral("x"), false, QStringLiteral("hun"), 0, PlayerLibrarySort::name)),
              QStringLiteral("Check the search text, federation or page."));

    // The daily check skips the local copy and asks the service, through the day cache.
    EXPECT_FALSE(valueOf(lookup(QStringLiteral("100007"), true)).status.offline);
    EXPECT_EQ(lookupRequests(), 1);
}

TEST_F(FideDirectoryClientTest, namesKeepTheirLettersWhateverTheUtf8ContentTypeSays)
{
    Json player = testing::generatedFidePlayer(0);
    player["name"] = "Dvořák, Jiří";
    fide.setPlayers({player});
    // Each content type gets a day of its own, the 5th, 6th and 7th. On one day the cache would
    // answer the second and third lookup, and their headers would go untested.
    int day = 5;
    for (const QByteArray& type : {QByteArray("application/json"), QByteArray("application/json; charset=UTF-8"),
                                   QByteArray("application/json;charset=\"utf-8\"")}) {
        service.setContentType(type);
        clock.set(*core::UtcTime::parse(QStringLiteral("2025-03-%1T10:00:00Z").arg(day++, 2, 10, QLatin1Char('0'))));
        EXPECT_EQ(valueOf(lookup(QStringLiteral("100000"))).player.name, QStringLiteral("Dvořák, Jiří")) << type.constData();
    }
    // Three requests show that each name was decoded from a fresh body.
    EXPECT_EQ(lookupRequests(), 3);
}

TEST_F(FideDirectoryClientTest, theLastLocalPagesStopAtOffsetTenThousand)
{
    QList<Json> players;
    // Indexes 0 to 10050: just enough for a full page and one extra row at offset 10000.
    for (qint64 i = 0; i < 10051; ++i) {
        players.append(testing::generatedFidePlayer(i));
    }
    OfflineFideStorage& offline = client->offlineList().storage();
    // Writes the generation straight into the storage and activates it, which spares the test a
    // download of 10051 records.
    ASSERT_EQ(outcome(offline.writePage(QStringLiteral("big"), players, QString(), std::nullopt)), QStringLiteral("<ok>"));
    ASSERT_EQ(outcome(offline.activate(Json{{"generation", "big"}, {"status", {{"playerCount", 10051}}}},
                                       QStringLiteral("2025-03-05T09:00:00.000Z"))),
              QStringLiteral("<ok>"));
    // Rows 9950 to 10000 are 51: 50 are shown and the extra one proves that a next page exists.
    // That page starts at 10000, the last offset allowed.
    const FideSearchPage at9950 = valueOf(client->searchFidePlayers(QString(), false, QString(), 9950, PlayerLibrarySort::standard));
    EXPECT_EQ(at9950.players.size(), 50);
    EXPECT_TRUE(at9950.hasMore); // 51 rows came back
    const FideSearchPage at10000 = valueOf(client->searchFidePlayers(QString(), false, QString(), 10000, PlayerLibrarySort::standard));
    EXPECT_EQ(at10000.players.size(), 50);
    // Row 10050 exists here too, but the next page would start at offset 10050, beyond the limit,
    // so no further page is offered.
    EXPECT_FALSE(at10000.hasMore);
}

} // namespace
} // namespace bv::players::fide
