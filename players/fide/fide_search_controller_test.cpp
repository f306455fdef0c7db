/*
 * Drives FideSearchController through a real FideDirectoryClient against a fake service with
 * generated players, and checks both the state shown and the requests sent. The typing pause is a
 * ManualSearchTimer that tests fire by hand, while answers arrive through the event loop and are
 * awaited with settle() or spinUntil(). Each fixture test begins with showAndSettle(), so the
 * opening search for an empty query has been answered before its own steps start. The status line
 * test at the end needs no service and passes a fixed time.
 */
#include "players/fide/fide_search_controller.h"

#include "platform/memory_secure_store.h"
#include "players/fide/fide_directory_client.h"
#include "players/fide/offline_fide_list_controller.h"
#include "players/fide/testing/fake_fide_service.h"
#include "players/fide/testing/offline_list_fixture.h"
#include "store/account_session.h"
#include "store/testing/memory_service_storage.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace bv::players::fide {
namespace {

using core::PlayerLibrarySort;
using store::testing::FakeService;
using store::testing::spinUntil;

// Members are destroyed in reverse order of declaration, so the controller goes before the client
// it refers to, and the client before its session. Keep that order when adding members.
class FideSearchControllerTest : public ::testing::Test
{
protected:
    FideSearchControllerTest()
        : fide(service)
    {
        // Six full pages of 50, so the paging test still gets a page at offset 150.
        fide.setGeneratedPlayers(300);
        session = std::make_unique<store::AccountSession>(storage, secureStore, service.baseUrl());
        client = std::make_unique<FideDirectoryClient>(*session, folder.path());
        client->setTimeLimit(std::chrono::milliseconds(2000));
        auto manual = std::make_unique<ManualSearchTimer>();
        // Taken before the move below hands the timer to the controller. The pointer is valid only
        // as long as search lives.
        timer = manual.get();
        search = std::make_unique<FideSearchController>(*client, QString(), QSet<QString>{}, std::move(manual));
    }

    QList<QUrlQuery> searches() const
    {
        QList<QUrlQuery> queries;
        for (const auto& request : service.requestsTo("GET", QStringLiteral("fide/players"))) {
            // Only the exact search path counts, so requests to other paths cannot disturb the
            // numbers the tests compare.
            if (request.path == u"fide/players") {
                queries.append(QUrlQuery(request.encodedQuery));
            }
        }
        return queries;
    }
    // Decodes the value, so a comma sent as an escape still compares as typed. A missing key reads
    // as an empty text, the same as a key without a value.
    static QString item(const QUrlQuery& query, const char* key)
    {
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    }
    // Waits only if a search is running. After an edit the loading flag is false until the timer
    // fires, so calling this before timer->fire() would return at once and prove nothing.
    bool settle() { return spinUntil([&] { return !search->isLoading(); }); }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void showAndSettle()
    {
        search->show();
        ASSERT_TRUE(settle());
    }

    QTemporaryDir folder;
    FakeService service;
    testing::FakeFideService fide;
    store::testing::MemoryServiceStorage storage;
    platform::MemorySecureStore secureStore;
    std::unique_ptr<store::AccountSession> session;
    std::unique_ptr<FideDirectoryClient> client;
    ManualSearchTimer* timer = nullptr;
    std::unique_ptr<FideSearchController> search;
};

TEST_F(FideSearchControllerTest, showingSearchesAtOnceAndTypingSearchesOnceAfterThePause)
{
    showAndSettle();
    ASSERT_EQ(searches().size(), 1);
    EXPECT_EQ(item(searches()[0], "query"), QString());
    ASSERT_TRUE(search->page().has_value());
    EXPECT_EQ(search->showingText(), QStringLiteral("Showing 1–50"));

    for (const char* text : {"N", "Na", "Nag", "Nagy", "Nagy,"}) {
        search->onQueryTextChanged(QString::fromUtf8(text));
        EXPECT_FALSE(search->page().has_value()); // each change clears the shown page
    }
    // The condition is never true, so this just runs the event loop for 50 ms, giving a request
    // sent too early the chance to show up in the count.
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(searches().size(), 1);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->delay(), std::chrono::milliseconds(350));
    timer->fire();
    ASSERT_TRUE(settle());
    ASSERT_EQ(searches().size(), 2);
    // Five edits led to one request, which carries the last text.
    EXPECT_EQ(item(searches()[1], "query"), QStringLiteral("Nagy,"));
    EXPECT_EQ(search->showingText(), QStringLiteral("Showing 1–50 · Filtered results"));

    search->onQueryTextChanged(QStringLiteral("Kiss"));
    // Submitting cancels the timer started by the edit, which is why the total below is three and
    // not four.
    search->onQuerySubmitted();
    EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(settle());
    EXPECT_EQ(item(searches().last(), "query"), QStringLiteral("Kiss"));
    EXPECT_EQ(searches().size(), 3);
}

TEST_F(FideSearchControllerTest, ratingSortsTurnDescendingAndSearchAtOnce)
{
    showAndSettle();
    search->onSortChosen(PlayerLibrarySort::standard);
    EXPECT_TRUE(search->isDescending());
    // The sort handler starts the timer and then cancels it by searching at once.
    EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(settle());
    EXPECT_EQ(item(searches().last(), "sort"), QStringLiteral("standard"));
    EXPECT_EQ(item(searches().last(), "direction"), QStringLiteral("desc"));
    // The answer is not awaited: the toggle below sends a newer request, and only that one may
    // change the page.
    search->onSortChosen(PlayerLibrarySort::name);
    EXPECT_FALSE(search->isDescending());
    search->onDirectionToggled();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(search->isDescending());
    EXPECT_EQ(item(searches().last(), "direction"), QStringLiteral("desc"));

    // This only starts the typing pause. Clearing the filters cancels it before it fires, so no
    // request with this federation is sent.
    search->onFederationChosen(QStringLiteral("HUN"));
    EXPECT_TRUE(search->isFiltered());
    const int picker = search->pickerGeneration();
    search->onClearFilters();
    EXPECT_EQ(search->pickerGeneration(), picker + 1);
    EXPECT_FALSE(search->isFiltered());
    EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(settle());
    EXPECT_EQ(item(searches().last(), "federation"), QString());
}

TEST_F(FideSearchControllerTest, aLateAnswerToAnOlderPageIsDropped)
{
    showAndSettle();
    service.clearRequests();
    // Page 1 is asked again and answers slowly; "Next" is pressed meanwhile.
    service.addFault({"GET", QStringLiteral("fide/players"), FakeService::FaultKind::Delay, 0, 1, 300});
    // This request takes up the delay, so the one from "Next" is answered first. The offset is
    // still 0 at that point, which makes "Next" ask for 50.
    search->runFideSearch(0);
    search->onNextPage();
    // The page of the opening search is still held, so it is the loading flag that tells when the
    // second page is there.
    ASSERT_TRUE(spinUntil([&] { return search->page().has_value() && !search->isLoading(); }));
    EXPECT_EQ(search->offset(), 50);
    const QString second = search->page()->players.first().fideId;
    spinUntil([] { return false; }, 400); // the slow page-1 answer arrives now
    EXPECT_EQ(search->offset(), 50);
    // Comparing the first row shows that the late answer replaced neither the offset nor the rows.
    EXPECT_EQ(search->page()->players.first().fideId, second);
    EXPECT_EQ(search->pageText(), QStringLiteral("Page 2"));
    EXPECT_TRUE(search->isPreviousEnabled());

    search->onPreviousPage();
    ASSERT_TRUE(settle());
    EXPECT_EQ(search->offset(), 0);
    EXPECT_EQ(item(searches().last(), "offset"), QStringLiteral("0"));
}

TEST_F(FideSearchControllerTest, retryAsksForTheFailedOffsetAndKeepsThePageShown)
{
    showAndSettle();
    search->onNextPage();
    ASSERT_TRUE(settle());
    search->onNextPage();
    ASSERT_TRUE(settle());
    EXPECT_EQ(search->showingText(), QStringLiteral("Showing 101–150"));
    EXPECT_EQ(search->pageText(), QStringLiteral("Page 3"));
    // Affects the next search only, so the retry further down succeeds.
    service.addFault({"GET", QStringLiteral("fide/players"), FakeService::FaultKind::Status500, 0, 1, 0});
    search->onNextPage();
    ASSERT_TRUE(settle());
    EXPECT_EQ(search->errorText(), QStringLiteral("The FIDE directory is unavailable. Try again later."));
    // The failed page is 100 + 50, while the offset below stays with the page that is still shown.
    EXPECT_EQ(search->failedOffset(), 150);
    EXPECT_EQ(search->offset(), 100);
    EXPECT_TRUE(search->page().has_value());
    search->onRetry();
    ASSERT_TRUE(settle());
    EXPECT_EQ(item(searches().last(), "offset"), QStringLiteral("150"));
    EXPECT_EQ(search->offset(), 150);
    EXPECT_FALSE(search->errorText().has_value());
}

TEST_F(FideSearchControllerTest, anotherAccountOrANewDownloadedListSearchesAgainFromTheFirstPage)
{
    showAndSettle();
    search->onNextPage();
    ASSERT_TRUE(settle());
    const qsizetype before = searches().size();
    // Both steps are needed: the controller reacts to the signal, but ignores it while the
    // generation is unchanged.
    session->raiseGeneration();
    emit session->changed();
    // Checked before waiting, because the old account's page must vanish at once and not only when
    // the new answer comes.
    EXPECT_FALSE(search->page().has_value());
    ASSERT_TRUE(settle());
    EXPECT_EQ(searches().size(), before + 1);
    EXPECT_EQ(search->offset(), 0);

    ASSERT_EQ(store::testing::outcome(client->offlineList().downloadOfflineFideList()), QStringLiteral("<ok>"));
    // No handler is called here; the new list key alone starts the search. The offline flag tells
    // its answer from the online page that stays shown until then.
    ASSERT_TRUE(spinUntil([&] { return search->page() && search->page()->status.offline && !search->isLoading(); }));
    EXPECT_EQ(search->offset(), 0);
    EXPECT_EQ(search->page()->players.size(), 50);

    // The empty panel for one character, from the local copy.
    search->onQueryTextChanged(QStringLiteral(" x "));
    timer->fire();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(search->emptyState().has_value());
    EXPECT_EQ(search->emptyState()->text, QStringLiteral("Enter at least two characters or a FIDE ID."));

    search->hide();
    const qsizetype shown = searches().size();
    session->raiseGeneration();
    emit session->changed();
    EXPECT_EQ(searches().size(), shown);
}

TEST(FideListStatusLineTest, countsSourceLocalCopyAndStaleness)
{
    const core::UtcTime now = *core::UtcTime::parse(QStringLiteral("2025-03-05T10:00:00Z"));
    // Checked four hours before now, so there is no stale note. Without a source date the import
    // date is shown.
    const FideListStatus fresh = FideListStatus::fromJson(
        {{"playerCount", 1234567}, {"lastChecked", "2025-03-05T06:00:00Z"}, {"lastImported", "2025-03-01T00:00:00Z"}, {"offline", true}});
    EXPECT_EQ(fideListStatusLine(fresh, now), QStringLiteral("1,234,567 FIDE players · Imported 2025-03-01 · Local copy"));
    // A list that was never checked counts as stale, and with neither date its source is unknown.
    const FideListStatus stale = FideListStatus::fromJson({{"playerCount", 10}});
    EXPECT_EQ(fideListStatusLine(stale, now),
              QStringLiteral("10 FIDE players · Source date unknown · Update delayed; showing the last available list."));
    // This status would be stale too, but a count of zero replaces the whole line.
    EXPECT_EQ(fideListStatusLine(FideListStatus::fromJson({{"playerCount", 0}}), now),
              QStringLiteral("The first FIDE synchronization has not completed yet. Try again later."));
}

} // namespace
} // namespace bv::players::fide
