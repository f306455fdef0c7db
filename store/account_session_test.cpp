/*
 * Exercises the account session and its client end to end against a fake web service, with the
 * storage and the secure store that the fixture supplies. A test arranges accounts, stored entries
 * or faults first, then starts a call and waits for its result or its failure sentence. It then
 * checks what the service received, what the session reports and what was persisted. Many tests
 * are about timing: they hold back an answer or a queued step, change or destroy the session
 * meanwhile, and check that the late answer has no effect. The generation counter, the "scope" and
 * "signedOut" settings and the stored entry are the state these checks share.
 */
#include "store/account_session.h"

#include "core/uuid.h"
#include "store/account_client.h"
#include "store/testing/session_fixture.h"

#include <QPromise>

#include <gtest/gtest.h>

#include <memory>

namespace bv::store {
namespace {

using core::Json;
using testing::FakeService;
using testing::failureText;
using testing::resultOf;
using testing::spinUntil;
using testing::waitFor;

// Already trimmed and in lower case, so it equals what a password sign-in makes of other spellings
// and can be compared directly with the stored user name and scope.
const QString Ada = QStringLiteral("ada@example.com");
const QString Password = QStringLiteral("correct horse battery");

class AccountSessionTest : public testing::SessionFixture
{
protected:
    // The key is derived from the fixture session's base address, so that session must still
    // exist. Another session built with the same service address reads the same entry.
    QString storedEntryKey() const { return sessionStorageKey(session->baseUrl()); }

    // A stored session of the form a previous run leaves behind.
    void storeEntry(const QString& token, const QString& email)
    {
        // Token and email are all a restore needs. A real sign-in stores the service's whole
        // answer, which has further fields such as "expiresAt".
        Json entry = Json::object();
        entry["token"] = token.toStdString();
        entry["email"] = email.toStdString();
        secureStore.setValue(storedEntryKey(), QString::fromStdString(entry.dump()));
    }
    // Writes the flag straight into storage, without going through the session, so neither the
    // generation nor the session operations chain is touched.
    void setSignedOut() { storage.set(QStringLiteral("settings"), QStringLiteral("signedOut"), Json(true)); }
    // Compares with a JSON true, so a missing setting or a value of another kind counts as not
    // signed out.
    bool signedOutSet() const { return storage.get(QStringLiteral("settings"), QStringLiteral("signedOut")) == Json(true); }
};

TEST_F(AccountSessionTest, passwordSignInSendsTheNormalizedEmailAndStoresTheSession)
{
    service.addAccount(Ada, Password);
    // Set beforehand so that the check further down proves the sign-in clears the flag; otherwise
    // it would pass on a workspace that never had it.
    setSignedOut();
    const qint64 before = session->sessionGeneration();

    resultOf(client->signInWithPassword(QStringLiteral("  Ada@Example.COM "), Password));

    const auto signIns = service.requestsTo("POST", QStringLiteral("auth/session"));
    ASSERT_EQ(signIns.size(), 1);
    EXPECT_EQ(signIns[0].header("authorization"), "Basic " + (Ada + u':' + Password).toUtf8().toBase64());
    EXPECT_TRUE(session->isSignedIn());
    EXPECT_EQ(session->userName(), Ada);
    // Pins the exact number of raises in one successful password sign-in. A step that raises the
    // generation once more or once less fails here, whereas a restore raises it by one.
    EXPECT_EQ(session->sessionGeneration(), before + 3);
    // The scope joins the base address and the email with "|", so the same email at another
    // service address is a different scope.
    EXPECT_EQ(settingText("scope"), session->baseUrl() + u'|' + Ada);
    EXPECT_EQ(settingText("username"), Ada);
    EXPECT_FALSE(signedOutSet());
    const auto entry = secureStore.value(storedEntryKey());
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(entry->contains(QStringLiteral("\"expiresAt\""))); // the whole answer is kept
}

// Unlike the password sign-in, this path trims the email but leaves its case alone, both in the
// request and in the user name the session ends up with.
TEST_F(AccountSessionTest, emailCodeSignInKeepsTheCapitalsOfTheTrimmedEmail)
{
    const Json challenge = resultOf(client->startEmailSignIn(QStringLiteral("  Ada@Example.com ")));
    const auto starts = service.requestsTo("POST", QStringLiteral("auth/email/start"));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(core::parseJson(starts[0].body.toStdString()),
              Json::parse(R"({"email":"Ada@Example.com","language":"en"})"));

    EXPECT_EQ(failureText(client->verifyEmailCode(QString::fromStdString(challenge["challengeId"].get<std::string>()),
                                                  QStringLiteral("000000"))),
              QStringLiteral("The code is not valid."));
    // Starts a second challenge after the refused code, so the code read from the service below
    // belongs to this challenge and not to the first.
    const Json again = resultOf(client->startEmailSignIn(QStringLiteral("Ada@Example.com")));
    // The spaces around the code imitate pasted input; the sign-in must succeed in spite of them.
    resultOf(client->verifyEmailCode(QString::fromStdString(again["challengeId"].get<std::string>()),
                                     QStringLiteral(" ") + service.lastEmailCode() + QStringLiteral(" ")));
    EXPECT_TRUE(session->isSignedIn());
    EXPECT_EQ(session->userName(), QStringLiteral("Ada@Example.com"));
}

TEST_F(AccountSessionTest, refusedSignInsChangeNothingButTheGeneration)
{
    struct Case
    {
        const char* name;
        // May be empty, as in the first row. The loop tests it before the call, because calling an
        // empty std::function throws std::bad_function_call.
        std::function<void(FakeService&)> arrange;
        const char* password;
        const char* message;
    };
    const Case cases[] = {
        {"wrong password", {}, "wrong", "Sign-in failed. Check your email and password."},
        {"email differs in case from the verified user",
         [](FakeService& s) { s.setSignInEmailOverride(QStringLiteral("Ada@example.com")); },
         "correct horse battery",
         "The sign-in session could not be verified."},
        {"service down", [](FakeService& s) { s.addFault({"POST", QStringLiteral("auth/session"), FakeService::FaultKind::Status500}); },
         "correct horse battery", "Sign-in failed. Check your email and password."},
        {"malformed answer", [](FakeService& s) { s.addFault({"POST", QStringLiteral("auth/session"), FakeService::FaultKind::MalformedJson}); },
         "correct horse battery", "Invalid sign-in response."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.addAccount(Ada, Password);
        // Faults and the email override live in the service across iterations. Without this reset
        // the override of the second row would still act in the third and fourth.
        service.clearFaults();
        service.setSignInEmailOverride(std::nullopt);
        if (c.arrange) {
            c.arrange(service);
        }
        const qint64 before = session->sessionGeneration();
        EXPECT_EQ(failureText(client->signInWithPassword(Ada, QString::fromLatin1(c.password))),
                  QString::fromLatin1(c.message));
        // The rows fail at different stages of the sign-in, so the test asks for an increase and
        // not for an exact number as the successful sign-in does.
        EXPECT_GT(session->sessionGeneration(), before);
        EXPECT_FALSE(session->isSignedIn());
        EXPECT_FALSE(secureStore.contains(storedEntryKey()));
        // An empty scope shows that a refused sign-in stops before the workspace is bound, so
        // another account can still be used on this workspace.
        EXPECT_TRUE(settingText("scope").isEmpty());
    }
}

TEST_F(AccountSessionTest, aSecondAccountCannotTakeOverABoundWorkspace)
{
    signIn(Ada, Password);
    // Signing out ends the session but keeps the stored scope, which is what makes the next
    // sign-in with another account fail.
    resultOf(client->signOut());
    service.addAccount(QStringLiteral("bob@example.com"), Password);
    EXPECT_EQ(failureText(client->signInWithPassword(QStringLiteral("bob@example.com"), Password)),
              QStringLiteral("This device is linked to another workspace. Export your tournaments before changing "
                             "accounts."));
    EXPECT_FALSE(session->isSignedIn());
    // The refused account must not overwrite the binding: the scope still names the first account.
    EXPECT_EQ(settingText("scope"), session->baseUrl() + u'|' + Ada);
}

TEST_F(AccountSessionTest, aSignOutDuringASlowSignInKeepsTheLateAnswerFromBeingApplied)
{
    service.addAccount(Ada, Password);
    service.addFault({"GET", QStringLiteral("me"), FakeService::FaultKind::Delay, 0, 1, 300});
    auto signIn = client->signInWithPassword(Ada, Password);
    // Waits until the token check has reached the service, so that the sign-out falls between the
    // request and its answer, delayed by 300 ms. Clearing the session sooner would test a
    // different moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.requestsTo("GET", QStringLiteral("me")).isEmpty(); }, 5000));
    session->clearSession();

    // The sign-in captured its generation before sending and clearSession moved it on, so the
    // answer is refused as stale although the service accepted the token.
    EXPECT_EQ(failureText(signIn), QStringLiteral("Account changed. Synchronization stopped."));
    EXPECT_FALSE(session->isSignedIn());
    EXPECT_TRUE(settingText("scope").isEmpty()); // never bound to a session that did not last
    EXPECT_FALSE(secureStore.contains(storedEntryKey()));
}

// A secure store whose reads wait until the test answers them.
class HeldSecureStore final : public platform::SecureStore
{
public:
    QFuture<std::optional<QString>> read(const QString&) override
    {
        // Each read gets a fresh promise that replaces the one before, so just the latest read can
        // be answered. The future stays unfinished until answerRead is called, which keeps the
        // caller suspended.
        m_read = std::make_shared<QPromise<std::optional<QString>>>();
        m_read->start();
        return m_read->future();
    }
    QFuture<void> write(const QString&, const QString&) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> remove(const QString&) override { return QtFuture::makeReadyFuture(); }
    // Needs a read to have been made first, since the promise does not exist before that. The
    // result is added before finish, because a finished promise takes no more results.
    void answerRead(const std::optional<QString>& value)
    {
        m_read->addResult(value);
        m_read->finish();
    }

private:
    std::shared_ptr<QPromise<std::optional<QString>>> m_read;
};

// A session destroyed while its calls wait: the answers that still arrive resume nothing of the
// session's work (which would run on a destroyed object), and the callers see cancelled calls.
TEST_F(AccountSessionTest, aSessionDestroyedDuringItsCallsResumesNothing)
{
    {
        // Declared before the session, which keeps a reference to the store, so that the store
        // outlives it.
        HeldSecureStore heldStore;
        auto doomed = std::make_unique<AccountSession>(storage, heldStore, service.baseUrl());
        auto restore = doomed->ensureSessionRestored();
        ASSERT_FALSE(restore.isFinished());
        doomed.reset();
        // 43 letters satisfy the form that isSessionToken asks for. The entry could therefore be
        // restored, and the missing "me" request below is due to the destroyed session and not to
        // a rejected token.
        Json entry{{"token", std::string(43, 'a')}, {"email", Ada.toStdString()}};
        heldStore.answerRead(QString::fromStdString(entry.dump()));
        ASSERT_TRUE(waitFor(restore));
        EXPECT_TRUE(restore.isCanceled());
        EXPECT_TRUE(service.requestsTo("GET", QStringLiteral("me")).isEmpty());
    }
    {
        signIn();
        // Gives the run one upload to send, so that it can be interrupted while its PUT is waiting
        // for the answer.
        storage.queueWrite(QStringLiteral("tournament"), core::newUuidV4(), Json{{"id", "x"}});
        service.addFault({"PUT", QString(), FakeService::FaultKind::Delay, 0, 1, 100});
        auto run = session->synchronize();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service.requestsTo("PUT", QString()).isEmpty(); }, 5000));
        // The client works on the session, so it is destroyed first.
        client.reset();
        session.reset();
        ASSERT_TRUE(waitFor(run));
        EXPECT_TRUE(run.isCanceled());
        QTest::qWait(200); // the delayed answer's time passes without a further request
        // A resumed run would have gone on to the downloads, which begin with the players. One
        // PUT, no such GET and an outbox that still holds the write show that the run stopped
        // where it was and the change is kept for a later run.
        EXPECT_EQ(service.requestsTo("PUT", QString()).size(), 1);
        EXPECT_TRUE(service.requestsTo("GET", QStringLiteral("players")).isEmpty());
        EXPECT_EQ(storage.outbox().size(), 1u);
    }
}

TEST_F(AccountSessionTest, malformedStoredEntriesAreNotRestoredAndSendNothing)
{
    // The first two break the length rule by one character on either side of 43. The third has the
    // right length (26 + 14 + 3 = 43) and fails by its "+" and "/" alone.
    const char* tokens[] = {
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP",   // 42 characters
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQR", // 44 characters
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN+P/",  // standard Base64 letters
    };
    for (const char* token : tokens) {
        SCOPED_TRACE(token);
        // A session restores once per run, so each token needs a new one; a reused session would
        // answer from its finished check without looking at the next entry.
        auto fresh = std::make_unique<AccountSession>(storage, secureStore, service.baseUrl());
        storeEntry(QString::fromLatin1(token), Ada);
        EXPECT_FALSE(resultOf(fresh->ensureSessionRestored()));
        // A malformed entry counts as a completed check, unlike a failed connection, which leaves
        // the check open for another attempt.
        EXPECT_TRUE(fresh->restoreChecked());
        EXPECT_FALSE(resultOf(fresh->ensureSessionRestored())); // signed out for the rest of the run
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AccountSessionTest, anExplicitSignOutKeepsTheStoredEntryUnread)
{
    // The token is one the service would accept, so it is the "signedOut" flag alone that prevents
    // the restore.
    storeEntry(service.issueToken(Ada), Ada);
    setSignedOut();
    EXPECT_FALSE(resultOf(session->ensureSessionRestored()));
    // The flag is consulted before the secure store, so an explicit sign-out costs no read of it
    // at all.
    EXPECT_EQ(secureStore.readCount(), 0);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AccountSessionTest, concurrentRestoresShareOneTokenCheck)
{
    storeEntry(service.issueToken(Ada), Ada);
    // The delay keeps the first restore running when the second call arrives; with a quick answer
    // the test could pass without any sharing.
    service.addFault({"GET", QStringLiteral("me"), FakeService::FaultKind::Delay, 0, 1, 100});
    const qint64 before = session->sessionGeneration();
    auto first = session->ensureSessionRestored();
    auto second = session->ensureSessionRestored();
    EXPECT_TRUE(resultOf(first));
    EXPECT_TRUE(resultOf(second));
    EXPECT_EQ(service.requestsTo("GET", QStringLiteral("me")).size(), 1);
    EXPECT_TRUE(session->isSignedIn());
    EXPECT_EQ(session->sessionGeneration(), before + 1);
    EXPECT_EQ(settingText("scope"), session->baseUrl() + u'|' + Ada);
    // True is reported to the callers that shared the restore. A later call gets false even though
    // the session is signed in, so the result must not be read as "signed in".
    EXPECT_FALSE(resultOf(session->ensureSessionRestored()));
}

// Callers of a running restore each attach a continuation of their own (a coroutine's co_await, a
// then()): every one of them resumes, and a restore that failed is tried again on the next call.
TEST_F(AccountSessionTest, everyCallerOfARunningRestoreResumes)
{
    storeEntry(service.issueToken(Ada), Ada);
    service.addFault({"GET", QStringLiteral("me"), FakeService::FaultKind::Status500});
    bool failed = false;
    // The failure skips the then() continuation and reaches onFailed. Both are bound to the
    // session as context object, so they run in its thread through the event loop.
    session->ensureSessionRestored().then(session.get(), [](bool) {}).onFailed(session.get(), [&] { failed = true; });
    ASSERT_TRUE(spinUntil([&] { return failed; }, 5000));

    service.addFault({"GET", QStringLiteral("me"), FakeService::FaultKind::Delay, 0, 1, 100});
    std::optional<bool> first;
    std::optional<bool> second;
    // Both continuations are attached while the restore is running. A QFuture keeps one
    // continuation, so handing the same future to both callers would lose the first.
    session->ensureSessionRestored().then(session.get(), [&](bool restored) { first = restored; });
    session->ensureSessionRestored().then(session.get(), [&](bool restored) { second = restored; });
    ASSERT_TRUE(spinUntil([&] { return first && second; }, 5000));
    EXPECT_TRUE(*first);
    EXPECT_TRUE(*second);
    EXPECT_TRUE(session->isSignedIn());
    // One request from the failed restore and one shared by the two later callers.
    EXPECT_EQ(service.requestsTo("GET", QStringLiteral("me")).size(), 2);
}

TEST_F(AccountSessionTest, aRejectedStoredSessionEndsAsExpired)
{
    // Has the required 43 characters (26 + 17), so it passes the form check and is rejected by the
    // service, not locally.
    storeEntry(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ"), Ada); // unknown to the service
    EXPECT_FALSE(resultOf(session->ensureSessionRestored()));
    // The flag and the removal of the entry are written by a step queued on the session operations
    // chain. The restore may finish before that step, so the checks wait for it.
    resultOf(session->pendingSessionOperation());
    EXPECT_TRUE(session->sessionExpired());
    EXPECT_TRUE(signedOutSet());
    EXPECT_FALSE(secureStore.contains(storedEntryKey()));
}

TEST_F(AccountSessionTest, aFailedRestoreIsTriedAgainLater)
{
    storeEntry(service.issueToken(Ada), Ada);
    service.addFault({"GET", QStringLiteral("me"), FakeService::FaultKind::Status500});
    EXPECT_EQ(failureText(session->ensureSessionRestored()), QStringLiteral("Connection unavailable. Please try again."));
    // Because the check is still open, the next call tries again. The entry stays stored and no
    // scope is bound in between.
    EXPECT_FALSE(session->restoreChecked());
    EXPECT_TRUE(settingText("scope").isEmpty());
    EXPECT_TRUE(resultOf(session->ensureSessionRestored()));
}

TEST_F(AccountSessionTest, aSignOutDuringASlowRestoreWins)
{
    storeEntry(service.issueToken(Ada), Ada);
    service.addFault({"GET", QStringLiteral("me"), FakeService::FaultKind::Delay, 0, 1, 300});
    auto restore = session->ensureSessionRestored();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.requestsTo("GET", QStringLiteral("me")).isEmpty(); }, 5000));
    session->clearSession();
    // A restore overtaken by a sign-out ends quietly with false, whereas an overtaken sign-in
    // fails with a sentence.
    EXPECT_FALSE(resultOf(restore));
    EXPECT_FALSE(session->isSignedIn());
    EXPECT_TRUE(settingText("scope").isEmpty());
}

TEST_F(AccountSessionTest, checkSessionResponseStopsOldCallsAndEndsRejectedSessions)
{
    signIn();
    const qint64 captured = session->sessionGeneration();
    EXPECT_NO_THROW(session->checkSessionResponse(500, captured)); // the caller judges other statuses
    session->clearSession();
    const qint64 afterSignOut = session->sessionGeneration();
    try {
        // The generation is judged before the status. A 401 that belongs to an ended session must
        // not mark the present one as expired, so it gives the "Account changed" error instead.
        session->checkSessionResponse(401, captured);
        ADD_FAILURE() << "a stale answer passed";
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Account changed. Synchronization stopped."));
    }
    EXPECT_EQ(session->sessionGeneration(), afterSignOut); // the late 401 ended nothing a second time
    EXPECT_FALSE(session->sessionExpired());
    // The user name outlives the sign-out, while the token does not.
    EXPECT_EQ(session->userName(), Ada);

    try {
        // The same status with the current generation does end the session as expired, although no
        // token is held at this point.
        session->checkSessionResponse(401, afterSignOut);
        ADD_FAILURE() << "a 401 passed";
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Your session has expired. Sign in again."));
    }
    EXPECT_TRUE(session->sessionExpired());
}

TEST_F(AccountSessionTest, headersWithoutATokenCarryTheEmptyBasicCredential)
{
    const HeaderList headers = session->apiHeaders();
    ASSERT_EQ(headers.size(), 3);
    EXPECT_EQ(headers[0], std::make_pair(QByteArray("Content-Type"), QByteArray("application/json")));
    EXPECT_EQ(headers[1].first, "X-Brevanto-Client");
    EXPECT_EQ(headers[2], std::make_pair(QByteArray("Authorization"), QByteArray("Basic Og==")));
    // In the same state apiHeaders still builds a credential, so calls that need the account must
    // use authorizedHeaders, which refuses to go on.
    EXPECT_THROW(session->authorizedHeaders(), core::StateError);
}

TEST_F(AccountSessionTest, sessionOperationsRunInOrderAndStopBehindAFailure)
{
    QStringList log;
    QPromise<void> first;
    first.start();
    // The chain is idle, so this step runs at once, inside the call. The next one is queued behind
    // its unfinished future, which is why the log holds just "a" afterwards.
    auto a = session->runSessionOperation([&] {
        log << QStringLiteral("a");
        return first.future();
    });
    auto b = session->runSessionOperation([&] {
        log << QStringLiteral("b");
        return QtFuture::makeReadyFuture();
    });
    EXPECT_EQ(log, QStringList{QStringLiteral("a")});
    first.setException(std::make_exception_ptr(core::LoadError(QStringLiteral("disk full"))));
    first.finish();
    // The queued step fails with its predecessor's error and its function is never called, as the
    // unchanged log confirms.
    EXPECT_EQ(failureText(b), QStringLiteral("disk full"));
    EXPECT_EQ(log, QStringList{QStringLiteral("a")});

    // Two sign-outs behind a running step wait for it, then run one after the other.
    QPromise<void> held;
    held.start();
    // Queued after the failure has been passed on, this step and the sign-outs behind it run
    // normally, so one failure does not block the chain for good.
    session->runSessionOperation([&] { return held.future(); });
    session->clearSession();
    session->clearSession();
    EXPECT_EQ(storage.transactionCount(), 0);
    held.finish();
    // Each clearSession queues its own storage transaction: none while the step is held, two after
    // it is released.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storage.transactionCount() == 2; }, 5000));
    ASSERT_TRUE(waitFor(session->pendingSessionOperation()));
    EXPECT_FALSE(session->hasPendingSessionOperation());
    EXPECT_TRUE(signedOutSet());
}

// A queued session step is awaited by its caller, by pendingSessionOperation and by the step queued
// behind it, each with a continuation of its own: all of them resume.
TEST_F(AccountSessionTest, everyWaiterOfASessionStepResumes)
{
    QPromise<void> held;
    held.start();
    bool callerResumed = false;
    bool idleReported = false;
    session->runSessionOperation([&] { return held.future(); }).then(session.get(), [&] { callerResumed = true; });
    // Taken before the sign-out is queued, so it waits for the held step and not for whatever
    // joins the chain later.
    session->pendingSessionOperation().then(session.get(), [&] { idleReported = true; });
    session->clearSession(); // queues the sign-out step behind the held one
    held.finish();
    // Waits for the chain to empty as well, since the sign-out step starts after the held one and
    // the flag is checked right after this.
    ASSERT_TRUE(
        spinUntil([&] { return callerResumed && idleReported && !session->hasPendingSessionOperation(); }, 5000));
    EXPECT_TRUE(signedOutSet());
}

TEST_F(AccountSessionTest, authCallsReportTheServicesSentences)
{
    // With the last argument true the call needs an account, so it fails on the missing token
    // before anything is sent.
    EXPECT_EQ(failureText(client->callAuth(QStringLiteral("profile"), std::nullopt, true)),
              QStringLiteral("Connect this account first."));
    EXPECT_TRUE(service.requests().isEmpty());

    EXPECT_EQ(failureText(client->callAuth(QStringLiteral("email/start"), Json::object())),
              QStringLiteral("Enter your email address."));
    service.addFault({"POST", QStringLiteral("auth/email/start"), FakeService::FaultKind::MalformedJson});
    EXPECT_EQ(failureText(client->startEmailSignIn(Ada)),
              QStringLiteral("The sign-in service is unavailable. Please try again."));
    // The sentence in a readable error answer is passed on to the caller. The malformed answer
    // above offers none, so a general sentence takes its place.
    service.addFault({"GET", QStringLiteral("auth/config"), FakeService::FaultKind::Status500});
    EXPECT_EQ(failureText(client->callAuth(QStringLiteral("config"), std::nullopt)),
              QStringLiteral("Internal error"));
    // Shortens one limit of a copy and leaves the rest as they were. The default for these calls
    // is 20 seconds, which the stalled answer below would otherwise use up.
    ServiceTimeLimits quick = session->timeLimits();
    quick.auth = std::chrono::milliseconds(300);
    session->setTimeLimits(quick);
    service.addFault({"GET", QStringLiteral("auth/config"), FakeService::FaultKind::Stall});
    EXPECT_EQ(failureText(client->callAuth(QStringLiteral("config"), std::nullopt)),
              QStringLiteral("Connection unavailable. Please try again."));
}

TEST_F(AccountSessionTest, browserSignInChecksTheDestinationAndTheBrowsersAnswer)
{
    QList<QUrl> opened;
    QString browserCode; // empty: the browser completes the sign-in
    // Captures the list and the code by reference, so each row can change the browser's behaviour
    // without a new client. Both are declared earlier and therefore outlive it.
    AccountClient browserClient(*session, [&](const QUrl& url) {
        opened << url;
        if (browserCode.isEmpty()) {
            return QtFuture::makeReadyFuture();
        }
        return failedFuture<void>(PlatformChannelError(browserCode));
    });

    struct Case
    {
        std::optional<QString> authorizationUrl;
        const char* browserCode;
        const char* message; // nullptr: signed in
    };
    const QString base = service.baseUrl();
    // The first row keeps the service's address but changes the path; the next two keep an
    // authorize path at a different address. Address and path must both fit. The successful row
    // comes last because it leaves the session signed in and the workspace bound.
    const Case cases[] = {
        {base + QStringLiteral("/api/v1/auth/other"), "", "Unexpected sign-in destination."},
        {QStringLiteral("http://127.0.0.1:1/api/v1/auth/social/authorize"), "", "Unexpected sign-in destination."},
        {QStringLiteral("https://evil.example/api/v1/auth/social/authorize"), "", "Unexpected sign-in destination."},
        {std::nullopt, "cancelled", "Sign-in was cancelled."},
        {std::nullopt, "failed", "The sign-in window could not be opened. Please try again."},
        {std::nullopt, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authorizationUrl.value_or(QStringLiteral("service's own")).toStdString() + c.browserCode);
        opened.clear();
        service.setAuthorizationUrlOverride(c.authorizationUrl);
        browserCode = QString::fromLatin1(c.browserCode);
        auto signIn = browserClient.startSocialSignIn(QStringLiteral("google"));
        if (c.message) {
            EXPECT_EQ(failureText(signIn), QString::fromLatin1(c.message));
            // Also proves the opposite: in the cancelled and failed rows the service's own page
            // was opened, so their errors come from the browser's answer and not from the
            // destination check.
            EXPECT_EQ(opened.isEmpty(), c.authorizationUrl.has_value()); // a foreign page is never opened
        } else {
            EXPECT_TRUE(resultOf(signIn));
            EXPECT_EQ(session->userName(), QStringLiteral("social@example.com"));
        }
    }
    const auto starts = service.requestsTo("POST", QStringLiteral("auth/social/start"));
    ASSERT_FALSE(starts.isEmpty());
    const Json body = core::parseJson(starts.last().body.toStdString());
    // The helper serves as a check of form here: the verifier has to be 43 characters from the
    // same alphabet as a session token, but it is not one.
    EXPECT_TRUE(isSessionToken(QString::fromStdString(body["verifier"].get<std::string>())));
    EXPECT_EQ(body["returnTo"], "native");
}

} // namespace
} // namespace bv::store
