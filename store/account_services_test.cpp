/*
 * Exercises sign-out, profile, password change, account deletion and activity tracking against a
 * fake service, then inspects the session, the local storage and the secure store directly.
 * Results pass through resultOf, and expected errors are compared as text through failureText. The
 * deletion tests start from a signed-in device whose stores are already filled, so that leftovers
 * can be counted. The tracker test moves a fixed clock by hand and spins the event loop where a
 * session change starts the work.
 */
#include "store/account_services.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "store/testing/session_fixture.h"

#include <gtest/gtest.h>

namespace bv::store {
namespace {

using core::Json;
using testing::FakeService;
using testing::failureText;
using testing::resultOf;

// Must equal the address signIn() uses: tests compare it with the session's user name and look it
// up on the fake service.
const QString Ada = QStringLiteral("ada@example.com");

class AccountServicesTest : public testing::SessionFixture
{
protected:
    // Holds only for the JSON boolean true, the same form restoreSession accepts as a sign-out
    // mark.
    bool signedOutSet() const { return storage.get(QStringLiteral("settings"), QStringLiteral("signedOut")) == Json(true); }
};

TEST_F(AccountServicesTest, signingOutWhileSignedOutSendsNothing)
{
    resultOf(client->signOut());
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AccountServicesTest, signOutEndsTheSessionLocallyThenTellsTheService)
{
    signIn();
    // Taken before the sign-out, because apiHeaders falls back to Basic credentials once the token
    // is cleared. Authorization is the last header it appends.
    const QByteArray bearer = session->apiHeaders().last().second;
    service.clearRequests();
    resultOf(client->signOut());

    EXPECT_FALSE(session->isSignedIn());
    // The user name outlives a sign-out; after an account deletion it must be empty.
    EXPECT_EQ(session->userName(), Ada);
    EXPECT_TRUE(signedOutSet());
    EXPECT_FALSE(secureStore.contains(sessionStorageKey(session->baseUrl())));
    const auto logouts = service.requestsTo("POST", QStringLiteral("auth/logout"));
    ASSERT_EQ(logouts.size(), 1);
    // The logout must carry the token that was just given up, although the session no longer holds
    // it afterwards.
    EXPECT_EQ(logouts[0].header("authorization"), bearer);
    EXPECT_EQ(logouts[0].body, "{}");

    // A later start does not restore the ended session.
    AccountSession next(storage, secureStore, service.baseUrl());
    // The second session shares storage and secure store with the first, so restoreSession finds
    // signedOut = true and gives false before it reads the stored entry.
    EXPECT_FALSE(resultOf(next.ensureSessionRestored()));
}

TEST_F(AccountServicesTest, aFailedLogoutCallIsIgnored)
{
    signIn();
    service.addFault({"POST", QStringLiteral("auth/logout"), FakeService::FaultKind::Status500});
    resultOf(client->signOut());
    EXPECT_FALSE(session->isSignedIn());
}

TEST_F(AccountServicesTest, profileIsReadAndUpdatedWithTrimmedFields)
{
    signIn();
    // Outer spaces go while the inner one stays: "  Ada L. " becomes "Ada L.".
    const AccountProfile updated = resultOf(client->updateProfile(QStringLiteral("  Ada L. "), QStringLiteral(" Győr ")));
    EXPECT_EQ(updated.displayName, QStringLiteral("Ada L."));
    EXPECT_EQ(updated.city, QStringLiteral("Győr"));
    EXPECT_TRUE(updated.hasPassword);
    const AccountProfile fetched = resultOf(client->fetchProfile());
    EXPECT_EQ(fetched.city, QStringLiteral("Győr"));
    EXPECT_FALSE(fetched.billing.has_value());
}

TEST(AccountProfileTest, readsTheFiveKeysStrictlyAndBillingLeniently)
{
    // One object covers three lenient points: an empty city is valid, the doubled "google" folds
    // into one set element, and a billing value that is a string counts as absent.
    const Json valid = Json::parse(
        R"({"email":"a@b.c","displayName":"A","city":"","hasPassword":false,"providers":["google","google"],"billing":"none"})");
    const AccountProfile profile = AccountProfile::fromJson(valid);
    EXPECT_EQ(profile.providers, QSet<QString>{QStringLiteral("google")});
    EXPECT_FALSE(profile.billing.has_value());
    Json withBilling = valid;
    withBilling["billing"] = Json{{"name", "Club"}};
    EXPECT_TRUE(AccountProfile::fromJson(withBilling).billing.has_value());
    for (const char* key : {"email", "displayName", "city", "hasPassword", "providers"}) {
        SCOPED_TRACE(key);
        Json missing = valid;
        missing.erase(key);
        EXPECT_THROW(AccountProfile::fromJson(missing), core::TypeError);
        Json mistyped = valid;
        // The number 7 is the wrong type for all five keys alike: text, boolean and list.
        mistyped[key] = 7;
        EXPECT_THROW(AccountProfile::fromJson(mistyped), core::TypeError);
    }
}

TEST_F(AccountServicesTest, changingThePasswordSignsInAgainWithTheNewToken)
{
    signIn();
    const qint64 before = session->sessionGeneration();
    const auto oldEntry = secureStore.value(sessionStorageKey(session->baseUrl()));
    // A refused change must leave the session usable, since the next call changes the password
    // with it.
    EXPECT_EQ(failureText(client->changePassword(QStringLiteral("wrong"), QStringLiteral("a much longer password"))),
              QStringLiteral("The current password is not correct."));
    resultOf(client->changePassword(QStringLiteral("correct horse battery"), QStringLiteral("a much longer password")));
    EXPECT_TRUE(session->isSignedIn());
    // A higher generation makes work begun under the old token stop at its next generation check.
    EXPECT_GT(session->sessionGeneration(), before);
    EXPECT_NE(secureStore.value(sessionStorageKey(session->baseUrl())), oldEntry);
    resultOf(client->fetchProfile()); // the new token is the one in use
}

class AccountDeletionTest : public AccountServicesTest
{
protected:
    void SetUp() override
    {
        AccountServicesTest::SetUp();
        signIn();
        // Each of the eight stores gets a record, so a store the wipe leaves out shows up in
        // localRecords().
        for (const char* store : {"tournaments", "players", "series", "metadata", "conflicts", "publications",
                                  "issuedInvoices", "invoiceDrafts"}) {
            storage.set(QString::fromLatin1(store), QStringLiteral("k"), Json{{"id", "k"}});
        }
        const QString id = core::newUuidV4();
        storage.queueWrite(QStringLiteral("tournament"), id, Json{{"id", id.toStdString()}});
    }
    // Counts the outbox and the eight filled stores. Settings are left out because the wipe itself
    // writes signedOut there; the test checks that store separately.
    std::size_t localRecords() const
    {
        std::size_t total = storage.outbox().size();
        for (const char* store : {"tournaments", "players", "series", "metadata", "conflicts", "publications",
                                  "issuedInvoices", "invoiceDrafts"}) {
            total += storage.size(QString::fromLatin1(store));
        }
        return total;
    }
};

TEST_F(AccountDeletionTest, aConfirmedDeletionLeavesNothingOfTheAccountOnTheDevice)
{
    bool waited = false;
    resultOf(deleteAccount(*session, Ada, [&] {
        waited = true;
        return QtFuture::makeReadyFuture();
    }));
    EXPECT_TRUE(waited);
    EXPECT_EQ(localRecords(), 0u);
    // The one setting left is signedOut, so the scope and username that a completed sign-in writes
    // must be gone too.
    EXPECT_EQ(storage.size(QStringLiteral("settings")), 1u);
    EXPECT_TRUE(signedOutSet());
    EXPECT_FALSE(session->isSignedIn());
    EXPECT_TRUE(session->userName().isEmpty());
    EXPECT_FALSE(secureStore.contains(sessionStorageKey(session->baseUrl())));
    EXPECT_FALSE(service.accountExists(Ada));
}

TEST_F(AccountDeletionTest, anUnconfirmedDeletionKeepsEverything)
{
    struct Case
    {
        const char* name;
        std::optional<Json> answer;
        const char* email;
        const char* message;
    };
    // The first case fails on the address. The second has the right address but an answer with
    // deleted = false, so an accepted request alone must not erase local data.
    const Case cases[] = {
        {"wrong confirmation", std::nullopt, "bob@example.com", "The confirmation email does not match this account."},
        {"deleted false", Json{{"deleted", false}}, "ada@example.com", "Account deletion was not confirmed. Try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.setDeletionAnswer(c.answer);
        const std::size_t before = localRecords();
        EXPECT_EQ(failureText(deleteAccount(*session, QString::fromLatin1(c.email))), QString::fromLatin1(c.message));
        EXPECT_EQ(localRecords(), before);
        EXPECT_TRUE(session->isSignedIn());
    }
}

TEST_F(AccountDeletionTest, refusesWithoutASessionOrDuringASynchronization)
{
    // The delayed answer keeps the synchronization running while deleteAccount is called.
    service.addFault({"GET", QStringLiteral("players"), FakeService::FaultKind::Delay, 0, 1, 200});
    auto run = session->synchronize();
    EXPECT_EQ(failureText(deleteAccount(*session, Ada)),
              QStringLiteral("Wait for synchronization to finish, then try again."));
    // The run has to end first, or the next attempt would be refused for the synchronization
    // again.
    resultOf(run);

    // The refusal ends the session as expired, which sets up the attempt without a session below.
    service.addFault({"POST", QStringLiteral("privacy/delete"), FakeService::FaultKind::Unauthorized});
    EXPECT_EQ(failureText(deleteAccount(*session, Ada)), QStringLiteral("Your session has expired. Sign in again."));
    EXPECT_TRUE(session->sessionExpired());

    // Cleared so that the check below sees only requests of the last attempt, which must fail
    // before anything is sent.
    service.clearRequests();
    EXPECT_EQ(failureText(deleteAccount(*session, Ada)), QStringLiteral("Connect this account first."));
    EXPECT_TRUE(service.requestsTo("POST", QStringLiteral("privacy/delete")).isEmpty());
    EXPECT_TRUE(service.accountExists(Ada));
}

TEST_F(AccountServicesTest, activityTrackerFollowsTheSessionAndRateLimitsItsReports)
{
    core::FixedClock clock(core::UtcTime::fromMilliseconds(1'700'000'000'000));
    AccountActivityTracker tracker(*session, clock);
    EXPECT_TRUE(service.requests().isEmpty()); // nothing while signed out

    // Set before signing in, because the tracker asks for the capabilities when the session
    // changes.
    service.setAdmin(Ada, true);
    signIn();
    // The session change starts this request, so there is no future to wait on and the event loop
    // has to run until the flag turns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracker.isAdmin(); }, 5000));
    EXPECT_EQ(service.requestsTo("GET", QStringLiteral("auth/capabilities")).size(), 1);

    auto activityCount = [&] { return service.requestsTo("POST", QStringLiteral("auth/activity")).size(); };
    resultOf(tracker.reportActivity());
    // At 240 seconds the second report is held back; 60 more make 300, exactly five minutes, and
    // the next one is due.
    clock.advanceSeconds(4 * 60);
    resultOf(tracker.reportActivity());
    EXPECT_EQ(activityCount(), 1);
    clock.advanceSeconds(60);
    resultOf(tracker.reportActivity());
    EXPECT_EQ(activityCount(), 2);

    // A capabilities answer that is not the boolean true never makes an administrator.
    service.setCapabilitiesAnswer(Json{{"admin", "true"}});
    resultOf(client->signOut());
    EXPECT_FALSE(tracker.isAdmin());
    signIn();
    // The administrator flag is false before and after this answer, so the end of loading is what
    // can be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tracker.capabilitiesLoading(); }, 5000));
    EXPECT_FALSE(tracker.isAdmin());

    tracker.dispose();
    service.clearRequests();
    // Ten minutes make a report due again, so the silence comes from dispose() and not from the
    // rate limit.
    clock.advanceSeconds(600);
    resultOf(tracker.reportActivity());
    EXPECT_TRUE(service.requests().isEmpty());
}

} // namespace
} // namespace bv::store
