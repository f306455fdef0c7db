/*
 * Checks the dashboard state against a fake service holding sample accounts, with the search delay
 * driven by hand. The fixture signs in an administrator and builds the state without starting it,
 * so a test can also look at the time before start(). The tests change accounts, rights or answers
 * on the service, act on the state, then wait with settle() for the latest load or with resultOf()
 * for one particular future. Requests are recorded, so clearing them just before an action makes
 * the counts that follow belong to it.
 */
#include "screens/admin/admin_dashboard_state.h"

#include "admin/admin_client.h"
#include "core/delay_timer.h"
#include "platform/fake/fake_file_dialogs.h"
#include "store/account_services.h"
#include "store/testing/session_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

using core::Json;
using store::testing::FakeService;
using store::testing::resultOf;
using store::testing::spinUntil;

const QString Ada = QStringLiteral("ada@example.com");

class AdminDashboardStateTest : public store::testing::SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        accounts = FakeService::sampleAccounts(60, service.adminTime());
        service.setAdminAccounts(accounts);
        // The tracker is built before the sign-in and the right is granted on the service before
        // it too. The wait below matters because start() loads at once only when the tracker
        // already reports the right.
        tracker = std::make_unique<store::AccountActivityTracker>(*session);
        service.setAdmin(Ada, true);
        signIn(Ada);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tracker->isAdmin(); }, 5000));
        auto timer = std::make_unique<core::ManualDelayTimer>();
        // The state takes ownership of the timer. This raw pointer is for firing it by hand and is
        // valid only as long as the state lives.
        searchTimer = timer.get();
        state = std::make_unique<AdminDashboardState>(*tracker, std::move(timer));
        // Forgets whatever was requested during the setup, so a test that counts from the
        // beginning sees the state's own requests.
        service.clearRequests();
    }

    void startAndSettle()
    {
        state->start();
        ASSERT_TRUE(spinUntil([&] { return !state->isLoading(); }));
    }

    // Relies on a load raising its busy flag before the call that starts it returns; otherwise the
    // wait would end before the load had begun. It follows the flag and not one load, so an older,
    // overtaken load may still be running afterwards.
    void settle()
    {
        ASSERT_TRUE(spinUntil([&] { return !state->isLoading(); }));
    }

    QList<FakeService::Request> pageRequests() const
    {
        return service.requestsTo("GET", QStringLiteral("admin/dashboard"));
    }
    QString parameter(const FakeService::Request& request, const char* name) const
    {
        return QUrlQuery(request.encodedQuery).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    }
    QString email(int index) const { return QString::fromStdString(accounts[index]["email"].get<std::string>()); }
    // Takes an index within the accepted page, not within the whole list: on the third page,
    // shown(2) is the third row of that page. A page has to be loaded first. The result is a copy,
    // so it stays usable after the next load replaces the page.
    AdminAccount shown(int index) const { return state->accountsPage()->users.at(index); }

    // An accounts answer of the given total and no users, whatever is asked.
    FakeService::Fault emptyPage(qint64 total, int times = 1) const
    {
        // The total is independent of the empty user list. That mismatch, such as 40 accounts
        // claimed and none delivered, is what leads the state into its correction for a page past
        // the end.
        Json answer = Json{{"generatedAt", "2025-03-07T14:05:09Z"},
                           {"summary", Json{{"users", total}}},
                           {"users", Json::array()},
                           {"total", total},
                           {"activity", Json::array()}};
        return {"GET",
                QStringLiteral("admin/dashboard"),
                FakeService::FaultKind::RawBody,
                0,
                times,
                0,
                QByteArray::fromStdString(answer.dump())};
    }

    QList<Json> accounts;
    std::unique_ptr<store::AccountActivityTracker> tracker;
    core::ManualDelayTimer* searchTimer = nullptr;
    // Declared after the tracker, so it is destroyed before the tracker it refers to.
    std::unique_ptr<AdminDashboardState> state;
};

TEST_F(AdminDashboardStateTest, theStartLoadsTheFirstPageWithTheStartFilters)
{
    startAndSettle();
    ASSERT_TRUE(state->accountsPage().has_value());
    EXPECT_EQ(state->accountsPage()->users.size(), 25);
    EXPECT_EQ(state->accountsPage()->total, 60);
    EXPECT_EQ(state->shownOffset(), 0);
    EXPECT_FALSE(state->errorText().has_value());
    EXPECT_TRUE(state->isInteractive());
    EXPECT_FALSE(state->canGoToPreviousPage());
    // The following page would start at 25, which is below the total of 60.
    EXPECT_TRUE(state->canGoToNextPage());
    const auto requests = pageRequests();
    ASSERT_EQ(requests.size(), 1);
    // Comparing the whole string also pins the order of the parameters and those the state does
    // not choose itself, such as tier and limit. The quick view travels under the name focus.
    EXPECT_EQ(requests[0].encodedQuery,
              QStringLiteral("query=&tier=all&activity=all&sort=active&focus=all&offset=0&limit=25"));
}

TEST_F(AdminDashboardStateTest, onlyTheLatestLoadIsApplied)
{
    startAndSettle();
    // The older load answers last: its page is dropped unseen.
    service.addFault({"GET", QStringLiteral("admin/dashboard"), FakeService::FaultKind::Delay, 0, 1, 300});
    QFuture<void> older = state->loadAdminAccounts();  // every account
    // Raises the serial number while the older load is still held back, so the older answer no
    // longer applies when it comes.
    state->setActivityFilter(QStringLiteral("never")); // the latest: accounts never active
    settle();
    EXPECT_EQ(state->accountsPage()->total, 7);
    // Waits for the overtaken load itself. The total is checked again afterwards, because only now
    // has the older answer had its chance to overwrite the page.
    resultOf(older);
    EXPECT_EQ(state->accountsPage()->total, 7);
    EXPECT_EQ(parameter(pageRequests().last(), "activity"), QStringLiteral("never"));

    // A newer load still running keeps the dashboard loading after an older one has ended.
    service.addFault({"GET", QStringLiteral("admin/dashboard"), FakeService::FaultKind::Delay, 1, 1, 300});
    QFuture<void> first = state->loadAdminAccounts();
    state->loadAdminAccounts();
    // The first load ends with a number that is no longer the latest, so it must not lower the
    // busy flag that the second one still needs.
    resultOf(first);
    EXPECT_TRUE(state->isLoading());
    settle();
    EXPECT_FALSE(state->isLoading());
}

TEST_F(AdminDashboardStateTest, aPagePastTheEndIsAskedForOnceAtTheLastPage)
{
    startAndSettle();
    state->nextPage();
    settle();
    state->nextPage();
    settle();
    // Two steps of 25 lead to offset 50, where 10 of the 60 accounts remain.
    EXPECT_EQ(state->shownOffset(), 50);
    EXPECT_EQ(state->accountsPage()->users.size(), 10);

    // Twenty accounts were deleted meanwhile: offset 50 is empty, so offset 25 is fetched.
    service.setAdminAccounts(accounts.mid(0, 40));
    service.clearRequests();
    // This future belongs to the load at offset 50, which awaits the corrected load, so both
    // requests are complete when it finishes.
    resultOf(state->loadAdminAccounts(false, true));
    const auto requests = pageRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(parameter(requests[0], "offset"), QStringLiteral("50"));
    // The last page for 40 accounts starts at (40 - 1) / 25 * 25 = 25 and holds the remaining 15.
    EXPECT_EQ(parameter(requests[1], "offset"), QStringLiteral("25"));
    EXPECT_EQ(state->requestedOffset(), 25);
    EXPECT_EQ(state->shownOffset(), 25);
    EXPECT_EQ(state->accountsPage()->users.size(), 15);
    EXPECT_FALSE(state->isLoading());
}

TEST_F(AdminDashboardStateTest, anEmptyPageAtTheCorrectedOffsetIsAcceptedInsteadOfAskedForAgain)
{
    startAndSettle();
    state->nextPage();
    settle();
    state->nextPage();
    settle();
    // A service that keeps answering an empty page with a total of 40.
    service.addFault(emptyPage(40, -1));
    service.clearRequests();
    resultOf(state->loadAdminAccounts());
    // The first request asks for offset 50 and the second for 25. The second runs as a retry, so
    // its empty page is accepted even though the total still says 40.
    EXPECT_EQ(pageRequests().size(), 2);
    EXPECT_EQ(state->shownOffset(), 25);
    EXPECT_TRUE(state->accountsPage()->users.isEmpty());
    EXPECT_FALSE(state->isLoading());

    // At the last page already there is nothing lower to ask for.
    service.clearRequests();
    resultOf(state->loadAdminAccounts());
    // The computed last page is 25, the same as the requested offset, so the answer is accepted
    // after one request.
    EXPECT_EQ(pageRequests().size(), 1);
    EXPECT_EQ(state->shownOffset(), 25);
    service.clearFaults();
}

TEST_F(AdminDashboardStateTest, emptyAnswersAtTheFirstPageOrWithoutAccounts)
{
    startAndSettle();
    state->nextPage();
    settle();
    EXPECT_EQ(state->shownOffset(), 25);
    service.addFault(emptyPage(0));
    service.clearRequests();
    resultOf(state->loadAdminAccounts());
    EXPECT_EQ(pageRequests().size(), 1);
    // A total of 0 resets the offset directly. There is no last page to ask for, which is why a
    // single request is enough.
    EXPECT_EQ(state->requestedOffset(), 0);
    EXPECT_EQ(state->shownOffset(), 0);

    service.addFault(emptyPage(5));
    service.clearRequests();
    resultOf(state->loadAdminAccounts());
    // At offset 0 an empty page is accepted whatever its total says, since the correction applies
    // only from offset 1 on.
    EXPECT_EQ(pageRequests().size(), 1);
    EXPECT_EQ(state->accountsPage()->total, 5);
    // The next page would start at 25, past the total of 5, so the missing users do not open the
    // way to it.
    EXPECT_FALSE(state->canGoToNextPage());
}

TEST_F(AdminDashboardStateTest, theSearchWaitsForAPauseAndEnterLoadsAtOnce)
{
    startAndSettle();
    service.clearRequests();
    state->setSearchText(QStringLiteral("z"));
    // The second change comes before the delay is fired, so one request carries the final text.
    // The trailing blank is there to show that the query is trimmed.
    state->setSearchText(QStringLiteral("zs "));
    EXPECT_TRUE(state->isSearchPending());
    EXPECT_FALSE(state->isIdle());
    EXPECT_EQ(searchTimer->delay(), std::chrono::milliseconds(350));
    EXPECT_TRUE(searchTimer->isActive());
    EXPECT_TRUE(pageRequests().isEmpty());
    // Runs the delayed load by hand, so the test does not depend on real time. The pending flag
    // falls as soon as the load starts, before any answer.
    searchTimer->fire();
    EXPECT_FALSE(state->isSearchPending());
    settle();
    ASSERT_EQ(pageRequests().size(), 1);
    EXPECT_EQ(parameter(pageRequests()[0], "query"), QStringLiteral("zs"));
    EXPECT_EQ(state->accountsPage()->total, 6);

    // Enter before the pause ends loads once, now; the pending delay is dropped.
    service.clearRequests();
    state->setSearchText(QStringLiteral("lukas"));
    state->submitSearch();
    EXPECT_FALSE(searchTimer->isActive());
    settle();
    // Starting the load cancelled the delay, so firing it now must not add a second request.
    searchTimer->fire();
    EXPECT_EQ(pageRequests().size(), 1);

    // Blanks alone send an empty query, yet count as a filter to reset.
    service.clearRequests();
    state->setSearchText(QStringLiteral("   "));
    state->submitSearch();
    settle();
    EXPECT_EQ(parameter(pageRequests()[0], "query"), QString());
    EXPECT_TRUE(state->accountFiltersActive());
    state->resetAccountFilters();
    // Checked without waiting for the load, because the filters are already reset when the call
    // returns.
    EXPECT_FALSE(state->accountFiltersActive());
}

TEST_F(AdminDashboardStateTest, aQuickViewResetsTheOtherFiltersAndStartsAtTheFirstPage)
{
    startAndSettle();
    state->nextPage();
    settle();
    state->setActivityFilter(QStringLiteral("30d"));
    settle();
    state->setSortOrder(QStringLiteral("email"));
    settle();
    state->setSearchText(QStringLiteral("a"));
    // The search for "a" is still waiting for its delay here. The reset has to drop both the text
    // and the delay, and it also replaces the activity filter and sort order chosen above.
    state->resetAccountFilters(QStringLiteral("unverified"));
    settle();
    EXPECT_EQ(state->activityFilter(), QStringLiteral("all"));
    EXPECT_EQ(state->sortOrder(), QStringLiteral("active"));
    EXPECT_EQ(state->searchText(), QString());
    EXPECT_EQ(state->quickView(), QStringLiteral("unverified"));
    EXPECT_EQ(state->shownOffset(), 0);
    const auto last = pageRequests().last();
    EXPECT_EQ(parameter(last, "focus"), QStringLiteral("unverified"));
    EXPECT_EQ(parameter(last, "offset"), QStringLiteral("0"));
    // The summary of the same answer counts the unverified accounts, which gives the expected
    // total without a fixed number.
    EXPECT_EQ(state->accountsPage()->total, state->accountsPage()->summary.value(QStringLiteral("unverified")));

    // An empty choice of a drop-down is ignored.
    service.clearRequests();
    state->setActivityFilter(QString());
    EXPECT_TRUE(pageRequests().isEmpty());
    EXPECT_FALSE(state->isLoading());
}

TEST_F(AdminDashboardStateTest, onlyTheRefreshKeepsTheSelectionAndOnlyWhatIsStillListed)
{
    startAndSettle();
    state->setAccountSelected(shown(0), true);
    state->setAccountSelected(shown(1), true);
    state->setAccountSelected(shown(2), true);
    const QString gone = shown(1).email();
    QList<Json> remaining;
    // Removes the account by its email and not by its position, so the test does not depend on the
    // service listing accounts in the order of the sample.
    for (const Json& account : accounts) {
        if (QString::fromStdString(account["email"].get<std::string>()) != gone) {
            remaining.append(account);
        }
    }
    service.setAdminAccounts(remaining);
    // The second argument keeps the selection. Accepting the new page then cuts it down to the
    // emails still listed, which leaves two of three.
    resultOf(state->loadAdminAccounts(false, true));
    EXPECT_EQ(state->selectedEmails().size(), 2);
    EXPECT_FALSE(state->selectedEmails().contains(gone));
    EXPECT_EQ(state->exportAccounts(true).size(), 2);
    EXPECT_TRUE(state->canExportSelection());

    state->nextPage();
    // Checked before settle(), because the selection is emptied when the load starts and not when
    // its answer arrives.
    EXPECT_TRUE(state->selectedEmails().isEmpty());
    settle();

    state->selectPage();
    EXPECT_EQ(state->selectedEmails().size(), 25);
    state->setAccountSelected(shown(3), false);
    // One account was just deselected, leaving 24; selecting all fills the page again to 25.
    state->selectAll(true);
    EXPECT_EQ(state->selectedEmails().size(), 25);
    state->selectAll(false);
    EXPECT_TRUE(state->selectedEmails().isEmpty());
    EXPECT_FALSE(state->canExportSelection());
}

TEST_F(AdminDashboardStateTest, theDetailsPanelFollowsTheFreshRecordOrClosesWhenItIsNoLongerListed)
{
    startAndSettle();
    const AdminAccount account = shown(4);
    state->openAccountDetails(account);
    EXPECT_EQ(state->detailsAccount()->email(), account.email());
    EXPECT_FALSE(state->isDetailsPanelOpen()); // it opens after the current frame
    ASSERT_TRUE(spinUntil([&] { return state->isDetailsPanelOpen(); }));

    // The same account, changed on the service: the panel shows the new record.
    QList<Json> changed = accounts;
    // Changing the entries leaves the accounts list as it was, because QList detaches its copy on
    // the first write.
    for (Json& entry : changed) {
        if (QString::fromStdString(entry["email"].get<std::string>()) == account.email()) {
            entry["city"] = "Szeged";
        }
    }
    service.setAdminAccounts(changed);
    resultOf(state->loadAdminAccounts(false, true));
    EXPECT_TRUE(state->isDetailsPanelOpen());
    // The panel held a copy taken before the change, so the new city shows that the record was
    // replaced by the one from the fresh page.
    EXPECT_EQ(state->detailsAccount()->object().at("city"), Json("Szeged"));

    // Closing keeps the account; a search that no longer lists it clears it.
    state->closeDetailsPanel();
    EXPECT_TRUE(state->detailsAccount().has_value());
    state->openAccountDetails(account);
    ASSERT_TRUE(spinUntil([&] { return state->isDetailsPanelOpen(); }));
    state->setSearchText(QStringLiteral("nobody-matches-this"));
    state->submitSearch();
    // No account matches, so the accepted page is empty. The details account is not found in it,
    // is cleared, and the panel closes with it.
    settle();
    EXPECT_FALSE(state->detailsAccount().has_value());
    EXPECT_FALSE(state->isDetailsPanelOpen());
}

TEST_F(AdminDashboardStateTest, aFailedLoadKeepsTheLastPageAndBlocksWhatNeedsFreshResults)
{
    startAndSettle();
    state->setAccountSelected(shown(0), true);
    service.addFault({"GET", QStringLiteral("admin/dashboard"), FakeService::FaultKind::Status500});
    // The selection is kept on purpose here, so that its survival below shows the failure itself
    // leaves it alone.
    resultOf(state->loadAdminAccounts(false, true));
    EXPECT_EQ(state->errorText(), QStringLiteral("The dashboard could not be updated. Try again."));
    ASSERT_TRUE(state->accountsPage().has_value());
    EXPECT_EQ(state->accountsPage()->users.size(), 25);
    EXPECT_EQ(state->selectedEmails().size(), 1);
    // The failed load has ended, so the state is idle and a new load can be started. The error
    // alone makes it non-interactive, which blocks paging, selecting the page and exporting.
    EXPECT_TRUE(state->isIdle());
    EXPECT_FALSE(state->isInteractive());
    EXPECT_FALSE(state->canGoToNextPage());
    EXPECT_FALSE(state->canExportPage());
    EXPECT_FALSE(state->canSelectPage());

    // "Try again" clears the error when it starts.
    QFuture<void> again = state->loadAdminAccounts();
    EXPECT_FALSE(state->errorText().has_value());
    resultOf(again);
    EXPECT_TRUE(state->isInteractive());
}

TEST_F(AdminDashboardStateTest, losingAccessEmptiesTheDashboardAndRegainingItLoadsAgain)
{
    startAndSettle();
    state->setAccountSelected(shown(0), true);
    state->openAccountDetails(shown(0));
    ASSERT_TRUE(spinUntil([&] { return state->isDetailsPanelOpen(); }));
    // Leaves a search pending, so that losing access happens with every part of the state in use:
    // page, details, selection and search.
    state->setSearchText(QStringLiteral("a"));
    service.setAdmin(Ada, false);
    // The right is already gone on the service, but the tracker has not noticed yet. The load
    // started here is what brings that to light, and the tracker's change then empties the state.
    searchTimer->fire();
    settle();
    EXPECT_FALSE(tracker->isAdmin());
    EXPECT_FALSE(state->accountsPage().has_value());
    EXPECT_FALSE(state->detailsAccount().has_value());
    EXPECT_FALSE(state->isDetailsPanelOpen());
    EXPECT_TRUE(state->selectedEmails().isEmpty());
    EXPECT_EQ(state->searchText(), QString());
    // The refused load does not leave an error behind, because its failure no longer applies once
    // access is lost.
    EXPECT_FALSE(state->errorText().has_value());
    EXPECT_FALSE(state->isSearchPending());

    service.setAdmin(Ada, true);
    service.clearRequests();
    // Makes the tracker ask for its rights again. Its change finds no page and no running load, so
    // the state loads by itself, once.
    resultOf(tracker->refreshCapabilities());
    ASSERT_TRUE(spinUntil([&] { return state->accountsPage().has_value() && !state->isLoading(); }));
    EXPECT_EQ(pageRequests().size(), 1);
}

TEST_F(AdminDashboardStateTest, anAnswerArrivingAfterTheDashboardClosedIsDropped)
{
    startAndSettle();
    service.addFault({"GET", QStringLiteral("admin/dashboard"), FakeService::FaultKind::Delay, 0, 1, 100});
    QFuture<void> load = state->loadAdminAccounts();
    // Destroys the state while the answer is held back, and the timer with it, so searchTimer must
    // not be used after this.
    state.reset();
    ASSERT_TRUE(spinUntil([&] { return load.isFinished(); }));
    // The future has to finish even though its state is gone, so that no caller waits forever; it
    // ends as cancelled instead of with a result.
    EXPECT_TRUE(load.isCanceled());
}

TEST_F(AdminDashboardStateTest, exportsThePageOrTheSelectionThroughTheSaveDialog)
{
    startAndSettle();
    state->nextPage();
    settle();
    state->nextPage();
    settle();
    QTemporaryDir folder;
    platform::FakeFileDialogs dialogs;
    const QString pagePath = folder.filePath(QStringLiteral("page.csv"));
    dialogs.queueSaveAnswer(pagePath);
    QList<bool> busy;
    // Records the busy flag at each change. An export is expected to signal exactly twice, once on
    // starting and once on ending.
    QObject::connect(
        state.get(), &AdminDashboardState::changed, state.get(), [&] { busy.append(state->isExporting()); });
    resultOf(state->exportAccountsCsv(dialogs));
    EXPECT_EQ(busy, QList<bool>({true, false}));
    EXPECT_FALSE(state->isExporting());
    ASSERT_EQ(dialogs.saveRequests().size(), 1);
    EXPECT_EQ(dialogs.saveRequests()[0].title, QStringLiteral("Export this page of users"));
    // The shown offset of 50 makes this page 3. The date comes from the answer's generation time,
    // not from the clock, so the name is the same on each run.
    EXPECT_EQ(dialogs.saveRequests()[0].proposedName, QStringLiteral("brevanto-users-2025-03-07-page-3.csv"));
    EXPECT_EQ(dialogs.saveRequests()[0].nameFilters, QStringList({QStringLiteral("CSV files (*.csv)")}));
    QFile page(pagePath);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    // The literal is split after the byte order mark, because a hexadecimal escape takes in all
    // hexadecimal digits that follow and would swallow the E of Email.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "Email,Name,"));
    // The line break stands between the rows and not after the last one, so eleven lines have ten
    // breaks.
    EXPECT_EQ(bytes.count("\r\n"), 10); // a header and ten accounts

    // Selected in the order 7, 2, while the file is expected to list 2 before 7: the export
    // follows the page and not the order of the selection.
    state->setAccountSelected(shown(7), true);
    state->setAccountSelected(shown(2), true);
    const QString selectedPath = folder.filePath(QStringLiteral("selected.csv"));
    dialogs.queueSaveAnswer(selectedPath);
    resultOf(state->exportAccountsCsv(dialogs, true));
    EXPECT_EQ(dialogs.saveRequests()[1].title, QStringLiteral("Export selected users"));
    EXPECT_EQ(dialogs.saveRequests()[1].proposedName, QStringLiteral("brevanto-users-2025-03-07-selected.csv"));
    QFile selected(selectedPath);
    ASSERT_TRUE(selected.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(selected.readAll()).split(QStringLiteral("\r\n"));
    // Splitting gives the header and two accounts. A fourth, empty part would mean a line break at
    // the end.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[1].startsWith(shown(2).email()));
    EXPECT_TRUE(rows[2].startsWith(shown(7).email()));

    // Cancelling writes nothing and says nothing.
    QSignalSpy messages(state.get(), &AdminDashboardState::messageRequested);
    // Both queued answers are used up, so the fake dialog has no path to give and the export ends
    // as cancelled.
    resultOf(state->exportAccountsCsv(dialogs));
    EXPECT_EQ(dialogs.saveRequests().size(), 3);
    EXPECT_EQ(messages.count(), 0);
    EXPECT_FALSE(state->isExporting());
}

TEST_F(AdminDashboardStateTest, anExportThatCannotStartDoesNothingAndOneThatFailsSaysSo)
{
    platform::FakeFileDialogs dialogs;
    QSignalSpy messages(state.get(), &AdminDashboardState::messageRequested);
    // Each of these early calls meets a different condition that stops an export: no page, an
    // empty selection, a pending search and a running load. Their futures finish without a dialog
    // or a message.
    resultOf(state->exportAccountsCsv(dialogs)); // nothing loaded yet
    startAndSettle();
    resultOf(state->exportAccountsCsv(dialogs, true)); // nothing selected
    state->setSearchText(QStringLiteral("a"));
    resultOf(state->exportAccountsCsv(dialogs)); // a search is waiting
    state->submitSearch();
    resultOf(state->exportAccountsCsv(dialogs)); // a load runs
    EXPECT_TRUE(dialogs.saveRequests().isEmpty());
    EXPECT_EQ(messages.count(), 0);
    settle();

    QList<Json> broken = accounts;
    // Puts text into a property the CSV needs in another type. The load still succeeds; the
    // failure comes while the file's text is built, before the dialog is shown.
    broken[0]["tournaments"] = "three";
    service.setAdminAccounts(broken);
    resultOf(state->loadAdminAccounts(true));
    resultOf(state->exportAccountsCsv(dialogs));
    EXPECT_TRUE(dialogs.saveRequests().isEmpty());
    // An assertion and not an expectation, because the next line reads the first message.
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("CSV export failed. Try again."));
    EXPECT_FALSE(state->isExporting());

    // A folder that cannot be written ends the same way.
    service.setAdminAccounts(accounts);
    resultOf(state->loadAdminAccounts(true));
    dialogs.queueSaveAnswer(QStringLiteral("/nonexistent-folder/users.csv"));
    resultOf(state->exportAccountsCsv(dialogs));
    // The dialog was answered this time and the failure came from writing the file, yet it adds
    // the same kind of message as the one before.
    EXPECT_EQ(messages.count(), 2);
}

} // namespace
} // namespace bv::admin
