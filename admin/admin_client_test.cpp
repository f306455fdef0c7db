/*
 * Runs the administrator GETs against a fake service and checks what is sent, what record comes
 * back and which sentence a failure carries. The fixture gives each test a tracker bound to the
 * session and 60 sample accounts. Tests that need the capability sign in and wait until the
 * tracker has it, because an earlier call would be refused without being sent. They then install a
 * fault or change the service's state, make the call and look at the outcome.
 */
#include "admin/admin_client.h"

#include "store/account_services.h"
#include "store/testing/session_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

using core::Json;
using store::testing::failureText;
using store::testing::FakeService;
using store::testing::resultOf;

const QString Ada = QStringLiteral("ada@example.com");

class AdminClientTest : public store::testing::SessionFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the tracker is constructed from *session.
        SessionFixture::SetUp();
        tracker = std::make_unique<store::AccountActivityTracker>(*session);
        // Sixty accounts at 25 a page make two full pages and a last one of 10, which the request
        // at offset 50 relies on.
        service.setAdminAccounts(FakeService::sampleAccounts(60, service.adminTime()));
    }

    // The service is told about the administrator before the sign-in, so the capability is there
    // when the tracker asks. The tracker learns it asynchronously, hence the wait. A failed ASSERT
    // here returns from this helper alone; the calling test goes on.
    void signInAsAdmin()
    {
        service.setAdmin(Ada, true);
        signIn(Ada);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tracker->isAdmin(); }, 5000));
    }

    QList<FakeService::Request> adminRequests() const { return service.requestsTo("GET", QStringLiteral("admin/")); }

    QFuture<Json> dashboard() { return adminGetJson(*tracker, QStringLiteral("admin/dashboard"), {}); }

    std::unique_ptr<store::AccountActivityTracker> tracker;
};

// Covers two ways to lack access: nobody signed in, then an account without the capability. A 403
// gives the same sentence, so the empty request list is what proves that nothing was sent.
TEST_F(AdminClientTest, withoutTheCapabilityOrATokenNothingIsSent)
{
    EXPECT_EQ(failureText(fetchAdminAnalytics(*tracker, 30)), QStringLiteral("Administrator access is required."));
    signIn(Ada);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tracker->capabilitiesLoading(); }, 5000));
    EXPECT_FALSE(tracker->isAdmin());
    EXPECT_EQ(failureText(fetchAdminAccounts(*tracker, "all", "all", 0, {}, "active")),
              QStringLiteral("Administrator access is required."));
    EXPECT_TRUE(adminRequests().isEmpty());
}

// The capability the client caches is no access right: the service refuses every administrator
// report to a token without it, whatever the client believes.
TEST_F(AdminClientTest, theServiceRefusesATokenWithoutTheCapability)
{
    signIn(Ada);
    // These requests go straight through the session, past the tracker's capability check, so the
    // service's own decision is what gets tested.
    const store::HeaderList headers = session->authorizedHeaders();
    for (const QString& path :
         {QStringLiteral("admin/analytics?days=30"),
          QStringLiteral("admin/dashboard?query=&tier=all&activity=all&sort=active&focus=all&offset=0&limit=25")}) {
        const store::HttpResponse denied =
            resultOf(session->send("GET", path, headers, std::nullopt, std::chrono::milliseconds(3000)));
        EXPECT_EQ(denied.status, 403) << path.toStdString();
        EXPECT_EQ(denied.body.indexOf("users"), -1);
        EXPECT_EQ(denied.body.indexOf("activity"), -1);
    }

    // An administrator's token that lost the capability is refused too, and says so when asked.
    service.setAdmin(Ada, true);
    // The authorization header comes last, and mid(7) cuts off the seven characters of "Bearer "
    // to leave the bare token.
    const QString token = QString::fromLatin1(headers.last().second.mid(7));
    // Takes the capability from this one token while the account keeps it, so the refusal below
    // must depend on the token presented.
    service.setTokenAdmin(token, false);
    const store::HttpResponse capabilities = resultOf(session->send(
        "GET", QStringLiteral("auth/capabilities"), headers, std::nullopt, std::chrono::milliseconds(3000)));
    EXPECT_EQ(capabilities.json(), Json({{"admin", false}}));
    EXPECT_EQ(resultOf(session->send("GET",
                                     QStringLiteral("admin/analytics?days=30"),
                                     headers,
                                     std::nullopt,
                                     std::chrono::milliseconds(3000)))
                  .status,
              403);
    service.setTokenAdmin(token, true);
    EXPECT_EQ(resultOf(session->send("GET",
                                     QStringLiteral("admin/analytics?days=30"),
                                     headers,
                                     std::nullopt,
                                     std::chrono::milliseconds(3000)))
                  .status,
              200);
}

TEST_F(AdminClientTest, aRefusalDropsTheCapabilityAndTellsTheListeners)
{
    signInAsAdmin();
    // The spy is attached after the sign-in, so changes raised while the capability was loading
    // are not counted.
    QSignalSpy changes(tracker.get(), &store::AccountActivityTracker::changed);
    // The tracker still caches the capability after this, so the next call is sent and meets the
    // 403.
    service.setAdmin(Ada, false);
    EXPECT_EQ(failureText(fetchAdminAnalytics(*tracker, 30)), QStringLiteral("Administrator access is required."));
    EXPECT_FALSE(tracker->isAdmin());
    EXPECT_EQ(changes.count(), 1);
    // The next call is not even sent.
    service.clearRequests();
    EXPECT_EQ(failureText(dashboard()), QStringLiteral("Administrator access is required."));
    EXPECT_TRUE(adminRequests().isEmpty());
}

TEST_F(AdminClientTest, theAccountsRequestCarriesItsParametersEncodedInOrder)
{
    signInAsAdmin();
    const AdminAccountsPage page = resultOf(fetchAdminAccounts(*tracker,
                                                               QStringLiteral("30d"),
                                                               QStringLiteral("unverified"),
                                                               25,
                                                               QStringLiteral("a+b & c=d/é"),
                                                               QStringLiteral("email")));
    EXPECT_EQ(page.total, 0);
    const auto requests = adminRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, QStringLiteral("admin/dashboard"));
    // Reserved characters must not split the query: "+" becomes %2B, a space %20, "&" %26, "=" %3D
    // and "/" %2F, while "é" is written as its two UTF-8 bytes, %C3%A9. The tier and the limit are
    // not parameters of the function; they are sent as "all" and the page size.
    EXPECT_EQ(requests[0].encodedQuery,
              QStringLiteral("query=a%2Bb%20%26%20c%3Dd%2F%C3%A9&tier=all&activity=30d&sort=email&focus=unverified"
                             "&offset=25&limit=25"));
    EXPECT_EQ(requests[0].header("authorization"), session->apiHeaders().last().second);
    EXPECT_EQ(requests[0].header("x-brevanto-client"), QByteArray(store::ClientPlatform));

    const AdminAccountsPage last = resultOf(
        fetchAdminAccounts(*tracker, QStringLiteral("all"), QStringLiteral("all"), 50, {}, QStringLiteral("email")));
    // Offset 50 of 60 leaves 10 accounts on the page, while the total still counts the 60 matches.
    EXPECT_EQ(last.total, 60);
    EXPECT_EQ(last.users.size(), 10);
    EXPECT_EQ(last.summary.value(QStringLiteral("users")), 60);

    const AdminAnalytics report = resultOf(fetchAdminAnalytics(*tracker, 90));
    EXPECT_EQ(report.days, 90);
    EXPECT_EQ(report.activity.size(), 90);
    EXPECT_EQ(adminRequests().last().encodedQuery, QStringLiteral("days=90"));
}

// An unusable answer fails the load but leaves the capability alone, unlike a 403. The expired
// session comes last because it signs the account out, and later calls would not be sent.
TEST_F(AdminClientTest, answersOtherThanAnObjectFailWithTheirSentence)
{
    signInAsAdmin();
    struct Case
    {
        FakeService::Fault fault;
        QString expected;
    };
    // The server error and the 404 share one sentence, text that is not JSON fails in parsing, and
    // "[1, 2]" parses but is refused because it is not an object.
    const QList<Case> cases = {
        {{"GET", QStringLiteral("admin/"), FakeService::FaultKind::Status500},
         QStringLiteral("The dashboard could not be updated. Try again.")},
        {{"GET", QStringLiteral("admin/"), FakeService::FaultKind::Status, 0, 1, 0, {}, 0, 404},
         QStringLiteral("The dashboard could not be updated. Try again.")},
        {{"GET", QStringLiteral("admin/"), FakeService::FaultKind::MalformedJson}, QStringLiteral("Invalid JSON.")},
        {{"GET", QStringLiteral("admin/"), FakeService::FaultKind::RawBody, 0, 1, 0, "[1, 2]"},
         QStringLiteral("The service sent an answer the dashboard cannot read.")},
    };
    for (const Case& c : cases) {
        service.addFault(c.fault);
        EXPECT_EQ(failureText(dashboard()), c.expected);
        EXPECT_TRUE(tracker->isAdmin());
    }

    service.addFault({"GET", QStringLiteral("admin/"), FakeService::FaultKind::Status, 0, 1, 0, "", 0, 204});
    EXPECT_EQ(resultOf(dashboard()), Json::object());
    // An empty analytics answer lacks what the report needs; the reader's sentence is the failure.
    service.addFault({"GET", QStringLiteral("admin/"), FakeService::FaultKind::Status, 0, 1, 0, "", 0, 204});
    EXPECT_EQ(failureText(fetchAdminAnalytics(*tracker, 30)),
              QStringLiteral("The service sent an answer the dashboard cannot read (\u201cgeneratedAt\u201d)."));

    service.addFault({"GET", QStringLiteral("admin/"), FakeService::FaultKind::Unauthorized});
    EXPECT_EQ(failureText(dashboard()), QStringLiteral("Your session has expired. Sign in again."));
    EXPECT_FALSE(session->isSignedIn());
}

// A service that ignores the page and lists every account: up to ten pages' worth is still a page,
// beyond it the load fails with a sentence before a single account is read.
TEST_F(AdminClientTest, anAccountsAnswerFarLongerThanThePageIsRefusedWithASentence)
{
    signInAsAdmin();
    struct Case
    {
        int accounts;
        QString expected; // empty: accepted
    };
    // Tries the limit of 250 from both sides: 25 and 250 accounts are read, 251 and 2000 are
    // refused.
    const QList<Case> cases = {
        {AccountsPageSize, {}},
        {MaxPageAccounts, {}},
        {MaxPageAccounts + 1, QStringLiteral("The service sent more accounts than a page holds. Try again.")},
        {2000, QStringLiteral("The service sent more accounts than a page holds. Try again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accounts);
        service.setAdminAccounts(FakeService::sampleAccounts(c.accounts, service.adminTime()));
        service.addFault({"GET", QStringLiteral("admin/dashboard"), FakeService::FaultKind::WholeList});
        QFuture<AdminAccountsPage> page = fetchAdminAccounts(*tracker, "all", "all", 0, {}, "active");
        // failureText gives an empty text for a load that succeeded, which is what the accepted
        // cases expect.
        EXPECT_EQ(failureText(page), c.expected);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(page.result().users.size(), c.accounts);
        }
    }
    EXPECT_TRUE(tracker->isAdmin());
}

TEST_F(AdminClientTest, anAnswerAfterTheSessionOrTheTrackerEndedIsNotUsed)
{
    signInAsAdmin();
    // The 100 ms delay keeps the answer under way while the tracker is disposed, so it arrives for
    // a tracker that has ended.
    service.addFault({"GET", QStringLiteral("admin/"), FakeService::FaultKind::Delay, 0, 1, 100});
    QFuture<Json> late = dashboard();
    tracker->dispose();
    EXPECT_EQ(failureText(late), QStringLiteral("This admin session has ended."));

    tracker = std::make_unique<store::AccountActivityTracker>(*session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracker->isAdmin(); }, 5000));
    service.addFault({"GET", QStringLiteral("admin/"), FakeService::FaultKind::Delay, 0, 1, 100});
    QFuture<Json> changed = dashboard();
    // The request began under the earlier generation, so its answer is dropped although the
    // tracker is still in use.
    session->raiseGeneration();
    EXPECT_EQ(failureText(changed), QStringLiteral("Account changed. Synchronization stopped."));
}

TEST_F(AdminClientTest, aServiceThatDoesNotAnswerInTimeIsAConnectionFailure)
{
    signInAsAdmin();
    store::ServiceTimeLimits limits = session->timeLimits();
    // Cuts the administrator deadline to 150 ms, so the stalled request fails soon instead of
    // after 20 seconds. Changing a copy of the current limits keeps the other deadlines as they
    // were.
    limits.admin = std::chrono::milliseconds(150);
    session->setTimeLimits(limits);
    service.addFault({"GET", QStringLiteral("admin/"), FakeService::FaultKind::Stall});
    EXPECT_EQ(failureText(dashboard()), QStringLiteral("Connection unavailable. Please try again."));
}

} // namespace
} // namespace bv::admin
