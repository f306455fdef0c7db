/*
 * Drives the admin dashboard through mouse and key events against a fake service, and checks what
 * the widgets show, what the page's state holds and which requests went out. A fixture signs in,
 * builds the page with fake dialogs, clipboard, messages and search timer, and waits until its
 * loads are done. A test calls signInAs before open, because the page takes the capability tracker
 * by reference and shows its content only to an administrator. Answers arrive through the event
 * loop, so after an action that loads something a test waits with settle or spinUntil before it
 * looks. Request counts start from the last clearRequests call.
 */
#include "screens/admin/admin_dashboard_page.h"

#include "core/delay_timer.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_file_dialogs.h"
#include "screens/admin/account_card_list.h"
#include "screens/admin/account_details_panel.h"
#include "screens/admin/accounts_list_model.h"
#include "screens/admin/accounts_table.h"
#include "screens/admin/admin_dashboard_state.h"
#include "screens/admin/expandable_tile.h"
#include "screens/admin/usage_insights_section.h"
#include "screens/admin/user_activity_report.h"
#include "screens/admin/user_activity_state.h"
#include "shell/kit/icons.h"
#include "store/account_services.h"
#include "store/testing/session_fixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

using store::testing::FakeService;
using store::testing::spinUntil;

// Used both to grant the administrator role and to sign in, so the role belongs to the account
// whose session the tests run in.
const QString Ada = QStringLiteral("ada@example.com");

// Holds the page and everything it borrows. The page's callbacks capture the fixture, so the page
// must go before the clipboard, the message list and the tracker.
class AdminDashboardPageTest : public store::testing::SessionFixture
{
protected:
    // Sixty accounts fill pages of 25, 25 and 10, which gives the paging tests a first, a middle
    // and a last page. The tracker needs the session, so it is made after the base set-up.
    void SetUp() override
    {
        SessionFixture::SetUp();
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        service.setAdminAccounts(FakeService::sampleAccounts(60, service.adminTime()));
        tracker = std::make_unique<store::AccountActivityTracker>(*session);
    }

    // Takes things down in the reverse order of their making: the page holds a reference to the
    // tracker, and the tracker was built on the session that the base fixture ends.
    void TearDown() override
    {
        page.reset();
        tracker.reset();
        SessionFixture::TearDown();
    }

    // Sets the role before signing in, then waits up to five seconds for the tracker to finish
    // loading capabilities. A failed ASSERT here leaves only this helper; the calling test goes
    // on.
    void signInAs(bool admin)
    {
        service.setAdmin(Ada, admin);
        signIn(Ada);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tracker->capabilitiesLoading(); }, 5000));
        ASSERT_EQ(tracker->isAdmin(), admin);
    }

    // Builds and shows the page, then returns once it is exposed and its first loads have ended.
    // The size matters: 1280 wide gives the table, 560 gives cards.
    void open(QSize size = QSize(1280, 900))
    {
        AdminScreenSeams seams;
        seams.dialogs = dialogs;
        // Passes on the clipboard's own result, so a test can make copying fail with setFailing
        // and see how the drawer reports it.
        seams.copyText = [this](const QString& text) {
            return clipboard.setText(text);
        };
        seams.showMessage = [this](const QString& text) {
            messages.append(text);
        };
        seams.reduceMotion = [] {
            return true;
        };
        // The page gets ownership of the timer and the fixture keeps a plain pointer to fire it by
        // hand. That pointer is good only while the page keeps this timer.
        seams.searchTimer = [this] {
            auto timer = std::make_unique<core::ManualDelayTimer>();
            searchTimer = timer.get();
            return timer;
        };
        // Forgets the requests made while signing in, so that later checks see only those sent
        // from the page's construction on.
        service.clearRequests();
        page = std::make_unique<AdminDashboardPage>(*tracker, seams);
        page->resize(size);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        settle();
    }

    // Waits until neither the accounts nor the usage report is loading. Without insights, or with
    // them collapsed, there is no report and that half counts as done. A search still waiting for
    // its pause is not a load, so fire the timer or press Enter first.
    void settle()
    {
        ASSERT_TRUE(spinUntil([&] {
            return !page->state().isLoading()
                   && (!page->usageInsights() || !page->usageInsights()->report()
                       || !page->usageInsights()->report()->state().isLoading());
        }));
    }

    // Finds a descendant of the page by object name and type. A wrong name or type records a
    // failure but still returns null, so a caller that uses the result at once will crash after
    // the message.
    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* found = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Asks whether the widget is hidden anywhere between itself and the page. One that is merely
    // scrolled out of sight still counts as shown.
    bool shown(const char* name) const { return child(name)->isVisibleTo(page.get()); }
    // Counts loads of the accounts list alone; the usage report asks under "admin/analytics".
    QList<FakeService::Request> pageRequests() const
    {
        return service.requestsTo("GET", QStringLiteral("admin/dashboard"));
    }
    // Needs at least one recorded list request, as last() on an empty list is invalid. A parameter
    // that was not sent reads as an empty string, the same as one sent empty.
    QString lastParameter(const char* name) const
    {
        return QUrlQuery(pageRequests().last().encodedQuery)
            .queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    }
    // visualRect answers in the viewport's coordinates, so the click goes to the viewport and not
    // to the table itself. The cell has to be within the visible part.
    void clickCell(AccountsTable* table, int row, int column)
    {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    std::unique_ptr<store::AccountActivityTracker> tracker;
    std::shared_ptr<platform::FakeFileDialogs> dialogs = std::make_shared<platform::FakeFileDialogs>();
    platform::FakeClipboard clipboard;
    QStringList messages;
    // Not owned. Null until the page asks for its search timer.
    core::ManualDelayTimer* searchTimer = nullptr;
    // Declared last so that it is also destroyed first, should TearDown not have reset it.
    std::unique_ptr<AdminDashboardPage> page;
};

TEST_F(AdminDashboardPageTest, withoutAccessThePageShowsOnlyTheAccessSentence)
{
    signInAs(false);
    open();
    EXPECT_TRUE(shown("admin-access-required"));
    EXPECT_FALSE(shown("admin-dashboard-body"));
    EXPECT_FALSE(child("refresh-dashboard")->isEnabled());
    // Hiding the body is not enough: without access the page must not even ask for administrator
    // data.
    EXPECT_TRUE(service.requestsTo("GET", QStringLiteral("admin/")).isEmpty());
}

TEST_F(AdminDashboardPageTest, theWideListIsATableWhoseRowsOpenTheDetailsDrawer)
{
    signInAs(true);
    open();
    EXPECT_FALSE(shown("admin-access-required"));
    EXPECT_TRUE(shown("account-stat-cards"));
    EXPECT_TRUE(shown("usage-insights"));
    auto* table = child<AccountsTable>("accounts-table");
    ASSERT_TRUE(table->isVisibleTo(page.get()));
    EXPECT_FALSE(shown("accounts-cards"));
    // One page of the sixty accounts; the range text below counts the same 25 rows from one.
    EXPECT_EQ(table->model()->rowCount(), 25);
    // Ends the run at the first inconsistency in the model. It stays attached until the test
    // returns, so it also watches the changes made by the steps below.
    QAbstractItemModelTester tester(page->accountsModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(child<QLabel>("accounts-range")->text(), QStringLiteral("1\u201325 of 60 users"));
    EXPECT_FALSE(child("previous-page")->isEnabled());
    EXPECT_TRUE(child("next-page")->isEnabled());

    // A copy, so the comparison does not depend on the page's list staying as it is.
    const AdminAccount third = page->state().accountsPage()->users.at(2);
    clickCell(table, 2, AccountsListModel::LastActiveColumn);
    ASSERT_TRUE(spinUntil([&] { return page->detailsPanel()->isVisible(); }));
    EXPECT_EQ(child<QLabel>("details-email")->text(), third.email());
    QTest::mouseClick(child<QToolButton>("close-details"), Qt::LeftButton);
    EXPECT_FALSE(page->detailsPanel()->isVisible());
    // Closing hides the drawer but leaves the account in the state, so visibility and
    // detailsAccount must not be taken for one another.
    EXPECT_EQ(page->state().detailsAccount()->email(), third.email());

    // Enter on a row opens it too; Escape in the drawer closes it.
    table->setFocus();
    table->setCurrentIndex(table->model()->index(5, AccountsListModel::UserColumn));
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return page->detailsPanel()->isVisible(); }));
    // Opening moves the keyboard focus into the drawer. Escape is therefore sent to whatever has
    // the focus there, and closing has to give the focus back to the table.
    EXPECT_TRUE(page->detailsPanel()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(page->detailsPanel()->isVisible());
    EXPECT_TRUE(table->hasFocus());
}

TEST_F(AdminDashboardPageTest, checkBoxesWaitForTheLoadWhileRowsStillOpen)
{
    signInAs(true);
    open();
    auto* table = child<AccountsTable>("accounts-table");
    clickCell(table, 1, AccountsListModel::SelectColumn);
    EXPECT_EQ(page->state().selectedEmails().size(), 1);
    EXPECT_TRUE(shown("selection-bar"));
    EXPECT_EQ(child<QLabel>("selection-count")->text(), QStringLiteral("1 selected"));

    // Holds back the next list answer, so that the checks below run while the page is still
    // loading.
    service.addFault({"GET", QStringLiteral("admin/dashboard"), FakeService::FaultKind::Delay, 0, 1, 400});
    QTest::mouseClick(child<QToolButton>("refresh-dashboard"), Qt::LeftButton);
    ASSERT_TRUE(page->state().isLoading());
    // Row 0, column 0 is a check box cell. Only its enabled flag goes during a load; the cell that
    // opens the account keeps working, as the click on row 3 shows.
    EXPECT_FALSE(page->accountsModel()->flags(page->accountsModel()->index(0, 0)) & Qt::ItemIsEnabled);
    EXPECT_FALSE(child("select-page")->isEnabled());
    EXPECT_FALSE(child("refresh-dashboard")->isEnabled());
    EXPECT_TRUE(shown("accounts-progress"));
    clickCell(table, 3, AccountsListModel::SelectColumn); // disabled: nothing
    EXPECT_EQ(page->state().selectedEmails().size(), 1);
    clickCell(table, 3, AccountsListModel::OpenColumn);
    ASSERT_TRUE(spinUntil([&] { return page->detailsPanel()->isVisible(); }));
    settle();
    // The refresh kept the selection.
    EXPECT_EQ(page->state().selectedEmails().size(), 1);

    // The heading's box selects exactly the page, then empties the selection.
    auto* header = table->horizontalHeader();
    // The heading's box is no widget of its own, so the click aims at the middle of section 0 in
    // the header's viewport.
    const QRect box(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box.center());
    // Row 1 was already selected and belongs to this page, so the count is 25 and not 26.
    EXPECT_EQ(page->state().selectedEmails().size(), 25);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(page->state().selectedEmails().isEmpty());
}

TEST_F(AdminDashboardPageTest, typingWaitsForAPauseAndEnterSearchesAtOnce)
{
    signInAs(true);
    open();
    auto* search = child<QLineEdit>("search-users");
    // Drops the first load, so the counts below begin with the typing.
    service.clearRequests();
    QTest::keyClicks(search, QStringLiteral("zs"));
    EXPECT_TRUE(page->state().isSearchPending());
    EXPECT_TRUE(shown("accounts-progress"));
    EXPECT_TRUE(shown("reset-filters"));
    // The progress bar already shows although nothing has been sent: a pending search looks like a
    // load to the user.
    EXPECT_TRUE(pageRequests().isEmpty());
    ASSERT_NE(searchTimer, nullptr);
    EXPECT_EQ(searchTimer->delay(), std::chrono::milliseconds(350));
    // The manual timer does not run by itself. Two keystrokes followed by one firing must give
    // exactly one request, with the whole text "zs".
    searchTimer->fire();
    settle();
    ASSERT_EQ(pageRequests().size(), 1);
    EXPECT_EQ(lastParameter("query"), QStringLiteral("zs"));
    EXPECT_EQ(child<QLabel>("accounts-range")->text(), QStringLiteral("1\u20136 of 6 users"));

    // The letter travels in the event's text with no key code of its own. It then has to survive
    // the query's encoding, which lastParameter undoes.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00f3"));
    QCoreApplication::sendEvent(search, &accented);
    QTest::keyClick(search, Qt::Key_Return);
    // Enter must stop the timer that the accented letter started; otherwise the pause would later
    // send the same search again and the count would pass two.
    EXPECT_FALSE(searchTimer->isActive());
    settle();
    EXPECT_EQ(pageRequests().size(), 2);
    EXPECT_EQ(lastParameter("query"), QStringLiteral("zs\u00f3"));

    // The clear button empties the search and loads at once.
    auto* clear = child<QToolButton>("clear-search");
    ASSERT_TRUE(clear->isVisibleTo(page.get()));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(search->text(), QString());
    settle();
    EXPECT_EQ(lastParameter("query"), QString());
    EXPECT_FALSE(clear->isVisibleTo(page.get()));

    // A search that finds nobody shows the empty state with its reset.
    QTest::keyClicks(search, QStringLiteral("nobody"));
    QTest::keyClick(search, Qt::Key_Return);
    settle();
    EXPECT_TRUE(shown("accounts-empty"));
    EXPECT_EQ(child<QLabel>("accounts-empty-title")->text(), QStringLiteral("No users match these filters."));
    EXPECT_EQ(child<QLabel>("accounts-range")->text(), QStringLiteral("0 users"));
    // The reset has to clear the text field as well as the state's search, and brings back all
    // sixty accounts.
    QTest::mouseClick(child<QWidget>("empty-reset-filters"), Qt::LeftButton);
    settle();
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(page->state().accountsPage()->total, 60);
}

// The status line stays hidden until the first copy, and each later copy replaces its text, so a
// success overwrites the failure before it.
TEST_F(AdminDashboardPageTest, theDrawerCopiesAndSaysWhetherItWorked)
{
    signInAs(true);
    open();
    const AdminAccount first = page->state().accountsPage()->users.at(0);
    page->state().openAccountDetails(first);
    ASSERT_TRUE(spinUntil([&] { return page->detailsPanel()->isVisible(); }));
    auto* status = child<QLabel>("details-status");
    EXPECT_FALSE(status->isVisibleTo(page.get()));
    clipboard.setFailing(true);
    QTest::mouseClick(child<QWidget>("copy-email"), Qt::LeftButton);
    EXPECT_EQ(status->text(), QStringLiteral("Could not copy. Select the text and copy it manually."));
    clipboard.setFailing(false);
    QTest::mouseClick(child<QWidget>("copy-support-summary"), Qt::LeftButton);
    EXPECT_EQ(status->text(), QStringLiteral("Support summary copied"));
    EXPECT_TRUE(clipboard.text().startsWith(QStringLiteral("Brevanto \u00b7 Account support\nName: ")));
    QTest::mouseClick(child<QWidget>("copy-email"), Qt::LeftButton);
    EXPECT_EQ(clipboard.text(), first.email());

    // A refresh that lists the account again keeps the line; another account clears it.
    page->state().loadAdminAccounts(false, true);
    settle();
    EXPECT_TRUE(status->isVisibleTo(page.get()));
    page->state().openAccountDetails(page->state().accountsPage()->users.at(1));
    ASSERT_TRUE(spinUntil([&] { return page->detailsPanel()->isVisible(); }));
    EXPECT_FALSE(status->isVisibleTo(page.get()));
}

TEST_F(AdminDashboardPageTest, aStatisticCardNarrowsTheListAndBringsItIntoView)
{
    signInAs(true);
    // The lower window leaves the accounts below the visible part, so that there is something to
    // scroll; at the start the bar stands at 0.
    open(QSize(1280, 700));
    auto* scroll = child<QScrollArea>("admin-dashboard-body");
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    QTest::mouseClick(child("stat-card-active7"), Qt::LeftButton);
    settle();
    EXPECT_EQ(lastParameter("activity"), QStringLiteral("7d"));
    // Waits, because the scrolling need not have happened by the moment the load ends.
    ASSERT_TRUE(spinUntil([&] { return scroll->verticalScrollBar()->value() > 0; }));
    EXPECT_EQ(child<QAbstractButton>("toggle-filters")->text(), QStringLiteral("Filters \u00b7 active"));
}

TEST_F(AdminDashboardPageTest, losingAccessTurnsThePageIntoTheAccessSentence)
{
    signInAs(true);
    open();
    page->state().openAccountDetails(page->state().accountsPage()->users.at(0));
    ASSERT_TRUE(spinUntil([&] { return page->detailsPanel()->isVisible(); }));
    // Changes only the service. The page still believes in its access until the answer to the
    // refresh tells it otherwise, and then it must also close the open drawer.
    service.setAdmin(Ada, false);
    QTest::mouseClick(child<QToolButton>("refresh-dashboard"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return shown("admin-access-required"); }));
    EXPECT_FALSE(page->detailsPanel()->isVisible());
    EXPECT_FALSE(child("refresh-dashboard")->isEnabled());
}

TEST_F(AdminDashboardPageTest, narrowWindowsListCardsThatTheKeyboardSelectsAndOpens)
{
    signInAs(true);
    // Too narrow for the table, so the same accounts appear as cards.
    open(QSize(560, 900));
    auto* cards = child<AccountCardList>("accounts-cards");
    ASSERT_TRUE(cards->isVisibleTo(page.get()));
    EXPECT_FALSE(shown("accounts-table"));
    cards->setFocus();
    cards->setCurrentIndex(cards->model()->index(2, 0));
    QTest::keyClick(cards, Qt::Key_Space);
    // Compares the whole set: Space selects the current card, row 2, and nothing else.
    EXPECT_EQ(page->state().selectedEmails(), QSet<QString>({page->state().accountsPage()->users.at(2).email()}));
    QTest::keyClick(cards, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return page->detailsPanel()->isVisible(); }));
    // The drawer is 500 wide while the page has room for it. At 420 it shrinks to the page's full
    // width, and it must follow a resize while open.
    EXPECT_EQ(page->detailsPanel()->width(), 500);
    page->resize(420, 900);
    ASSERT_TRUE(spinUntil([&] { return page->detailsPanel()->width() == 420; }));
}

TEST_F(AdminDashboardPageTest, exportsTheShownPageAndPagesOn)
{
    signInAs(true);
    open();
    QTest::mouseClick(child("next-page"), Qt::LeftButton);
    settle();
    EXPECT_EQ(child<QLabel>("accounts-range")->text(), QStringLiteral("26\u201350 of 60 users"));
    EXPECT_TRUE(child("previous-page")->isEnabled());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("users.csv"));
    // The answer is queued before the click, since the export asks the dialog for a path on its
    // own.
    dialogs->queueSaveAnswer(path);
    QTest::mouseClick(child("export-page"), Qt::LeftButton);
    // The file can exist before it is completely written, so the end of the export is awaited too.
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(path) && !page->state().isExporting(); }));
    EXPECT_EQ(dialogs->saveRequests().last().proposedName, QStringLiteral("brevanto-users-2025-03-07-page-2.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark. The literal is split after it because the
    // "E" of "Email" is a hexadecimal digit and would be read as part of the last escape.
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF"
                                          "Email,"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AdminDashboardPageTest, collapsingUsageInsightsEndsTheReportAndOpeningStartsAFreshOne)
{
    signInAs(true);
    open();
    // Valid only until the section is collapsed, which ends this report. After that, the test asks
    // the section for its report anew.
    UserActivityReport* report = page->usageInsights()->report();
    ASSERT_NE(report, nullptr);
    QTest::mouseClick(report->findChild<QWidget*>(QStringLiteral("analytics-period-365")), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->usageInsights()->report()->state().days(), 365);
    // Taken after the 365-day load has settled, so the one extra request counted below can come
    // only from opening the section again.
    const qsizetype before = service.requestsTo("GET", QStringLiteral("admin/analytics")).size();
    QTest::mouseClick(page->usageInsights()->tile()->header(), Qt::LeftButton);
    EXPECT_EQ(page->usageInsights()->report(), nullptr);
    QTest::mouseClick(page->usageInsights()->tile()->header(), Qt::LeftButton);
    ASSERT_NE(page->usageInsights()->report(), nullptr);
    // The chosen 365 days went with the old report; a fresh one starts at 30.
    EXPECT_EQ(page->usageInsights()->report()->state().days(), 30);
    settle();
    const auto analytics = service.requestsTo("GET", QStringLiteral("admin/analytics"));
    ASSERT_EQ(analytics.size(), before + 1);
    EXPECT_EQ(analytics.last().encodedQuery, QStringLiteral("days=30"));
}

// A 403 on the analytics ends the access; when the capability is granted again, the insights do not
// come back with the period and report of before, but start over with 30 days and a new request.
TEST_F(AdminDashboardPageTest, regainedAccessStartsTheUsageInsightsAfresh)
{
    signInAs(true);
    open();
    QTest::mouseClick(page->usageInsights()->report()->findChild<QWidget*>(QStringLiteral("analytics-period-90")),
                      Qt::LeftButton);
    settle();
    ASSERT_EQ(page->usageInsights()->report()->state().days(), 90);

    service.setAdmin(Ada, false);
    QTest::mouseClick(page->usageInsights()->report()->findChild<QWidget*>(QStringLiteral("refresh-analytics")),
                      Qt::LeftButton);
    // Both sides must learn of the loss: the page changes to the access sentence and the shared
    // tracker drops the role.
    ASSERT_TRUE(spinUntil([&] { return shown("admin-access-required") && !tracker->isAdmin(); }));

    service.setAdmin(Ada, true);
    // Cleared before the capability is read again, so the single analytics request at the end
    // belongs to the regained access.
    service.clearRequests();
    ASSERT_TRUE(store::testing::waitFor(tracker->refreshCapabilities()));
    // settle alone could return too early here, since it takes missing insights for finished ones.
    // This first waits until the accounts and a loaded report are really back.
    ASSERT_TRUE(spinUntil([&] {
        return page->state().accountsPage().has_value() && page->usageInsights() != nullptr
               && page->usageInsights()->report() != nullptr
               && !page->usageInsights()->report()->state().isLoading();
    }));
    settle();
    UserActivityReport* report = page->usageInsights()->report();
    EXPECT_EQ(report->state().days(), 30);
    EXPECT_TRUE(report->findChild<QAbstractButton*>(QStringLiteral("analytics-period-30"))->isChecked());
    EXPECT_FALSE(report->findChild<QAbstractButton*>(QStringLiteral("analytics-period-90"))->isChecked());
    const auto analytics = service.requestsTo("GET", QStringLiteral("admin/analytics"));
    ASSERT_EQ(analytics.size(), 1);
    EXPECT_EQ(analytics.last().encodedQuery, QStringLiteral("days=30"));
}

// The service may send a property of another type than its key holds: the screens read it as
// missing, and only the export, which must not write a wrong file, refuses.
TEST_F(AdminDashboardPageTest, mistypedAccountPropertiesAreShownAsMissingAndStopOnlyTheExport)
{
    // Each property below gets a JSON type that its key does not normally hold: a number for a
    // name, text for a count and for a flag, an array for a time, and null.
    QList<core::Json> accounts = FakeService::sampleAccounts(3, service.adminTime());
    accounts[0]["displayName"] = 42;
    accounts[0]["tournaments"] = "three";
    accounts[0]["lastActiveAt"] = core::Json::array({1, 2});
    accounts[0]["verified"] = "yes";
    accounts[0]["platform"] = nullptr;
    service.setAdminAccounts(accounts);
    signInAs(true);
    open();
    AccountsListModel* model = page->accountsModel();
    const QString email = QString::fromStdString(accounts[0]["email"].get<std::string>());
    // The list's order need not be that of the accounts given to the service, so the row is looked
    // up by its email, which was left intact.
    int row = -1;
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->account(i).email() == email) {
            row = i;
        }
    }
    ASSERT_GE(row, 0);
    EXPECT_EQ(model->index(row, AccountsListModel::UserColumn).data().toString(), email);
    // The text "three" is not converted: a count that is no number reads as 0, just as a name that
    // is no text gives way to the email.
    EXPECT_EQ(model->index(row, AccountsListModel::EventsColumn).data().toString(), QStringLiteral("0"));
    EXPECT_EQ(model->index(row, AccountsListModel::LastActiveColumn).data().toString(), QStringLiteral("Not recorded"));
    // Renders the page, so the painting code also runs over the mistyped values.
    page->grab();
    page->state().openAccountDetails(model->account(row));
    ASSERT_TRUE(spinUntil([&] { return page->detailsPanel()->isVisible(); }));
    EXPECT_EQ(child<QLabel>("details-name")->text(), email);
    // The text "yes" is not a boolean true, so the account counts as not verified.
    EXPECT_EQ(child<QLabel>("details-row-0")->text(), QStringLiteral("Not verified"));
    page->grab();

    // This answer must stay unused. The export refuses before it opens the dialog, which the empty
    // list of save requests confirms at the end.
    dialogs->queueSaveAnswer(QStringLiteral("/tmp/never-written.csv"));
    QTest::mouseClick(child("export-page"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList({QStringLiteral("CSV export failed. Try again.")}));
    EXPECT_TRUE(dialogs->saveRequests().isEmpty());
}

} // namespace
} // namespace bv::admin
