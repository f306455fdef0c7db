/*
 * Exercises the sign-in page's state object against a fake service inside the process, with no
 * widgets involved. A test sets up accounts, faults or sign-in options on the fake, builds a form
 * through the fixture, drives it with setters and submit(), then spins the event loop until the
 * form is idle before checking texts, flags and recorded requests. Time is simulated: the resend
 * countdown runs on a ticker that the test fires by hand. Order matters throughout, because the
 * fake has to be configured before the form starts loading its sign-in methods.
 */
#include "shell/account/account_page_state.h"

#include "store/testing/session_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace bv::shell::account {
namespace {

using store::testing::FakeService;
using store::testing::resultOf;
using store::testing::spinUntil;
using store::testing::waitFor;

// Global because a Qt message handler is a plain function pointer and cannot capture a test's
// local list. It keeps its contents between tests, so a test that reads it clears it first.
QStringList g_log;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_log.append(text);
}

// Adds a form factory, request counting and two probes to the session fixture: how often
// synchronization was started, and the ticker that drives the countdown.
class AccountPageStateTest : public store::testing::SessionFixture
{
protected:
    // With start set, the form comes back only after its sign-in methods were answered, whether
    // the answer was a success or a failure. Passing false leaves start() to the test, which can
    // then look at the form while the check is still running.
    std::unique_ptr<AccountPageState> makeForm(bool returnAfterSignIn = false, bool start = true)
    {
        AccountPageState::Options options;
        options.returnAfterSignIn = returnAfterSignIn;
        options.startSynchronization = [this] { ++syncStarts; };
        // The form owns the ticker; the fixture keeps only a raw pointer so that a test can fire
        // it. The pointer is usable only as long as the form keeps that ticker, and it moves on to
        // the newest one if the factory is called again.
        options.tickers = [this] {
            auto ticker = std::make_unique<ManualTicker>();
            resendTicker = ticker.get();
            return ticker;
        };
        auto form = std::make_unique<AccountPageState>(*client, options);
        if (start) {
            form->start();
            EXPECT_TRUE(spinUntil([&] { return !form->checkingMethods(); }));
        }
        return form;
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper. The
    // calling test records the failure but carries on with its next line.
    void waitIdle(AccountPageState& form) { ASSERT_TRUE(spinUntil([&] { return !form.busy(); })); }

    // Counts what the fake actually received, so a result of 0 proves that the form refused the
    // input before anything was sent.
    int requestsTo(const char* path) const
    {
        return static_cast<int>(service.requestsTo("POST", QString::fromLatin1(path)).size());
    }

    int syncStarts = 0;
    // Stays null until a form asks for a ticker, hence the null check before its first use in the
    // countdown test.
    ManualTicker* resendTicker = nullptr;
};

TEST(AccountPageServiceAddress, namesOnlyAServiceThatIsNotTheBuiltInOne)
{
    struct Case
    {
        const char* baseUrl;
        const char* builtIn;
        const char* note; // nullptr: none
    };
    const Case cases[] = {
        {"https://brevanto.app", "https://brevanto.app", nullptr},
        // The built-in address as configured may carry slashes that the checked one has lost.
        {"https://brevanto.app", "https://brevanto.app//", nullptr},
        {"http://127.0.0.1:8765",
         "https://brevanto.app",
         "Using the service at http://127.0.0.1:8765 instead of the built-in one."},
        {"https://staging.brevanto.app",
         "https://brevanto.app",
         "Using the service at https://staging.brevanto.app instead of the built-in one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseUrl);
        const std::optional<QString> note =
            serviceAddressNote(QString::fromLatin1(c.baseUrl), QString::fromLatin1(c.builtIn));
        // A null note becomes an empty optional, so the test tells "no note" apart from a note
        // with empty text.
        EXPECT_EQ(note, c.note ? std::optional(QString::fromLatin1(c.note)) : std::nullopt);
    }
}

TEST_F(AccountPageStateTest, providersAreUnavailableWhateverTheServiceSays)
{
    // Built without starting, so that the checks right after start() run before the event loop has
    // delivered the configuration.
    auto form = makeForm(false, false);
    form->start();
    // While the configuration loads: no code can be sent, but the password switch works.
    EXPECT_TRUE(form->checkingMethods());
    EXPECT_FALSE(form->submitEnabled());
    EXPECT_EQ(form->signInMethodsNotice(), QString::fromUtf16(u"Checking sign-in methods…"));
    EXPECT_TRUE(form->offersModeSwitch());
    ASSERT_TRUE(spinUntil([&] { return !form->checkingMethods(); }));

    EXPECT_TRUE(form->submitEnabled());
    EXPECT_EQ(form->submitLabel(), QStringLiteral("Send sign-in code"));
    EXPECT_FALSE(form->providerButtonEnabled(QStringLiteral("apple")));
    EXPECT_FALSE(form->providerButtonEnabled(QStringLiteral("google")));
    EXPECT_EQ(form->signInMethodsNotice(), QStringLiteral("Apple and Google sign-in is currently unavailable."));
    EXPECT_FALSE(form->signInMethodsNoticeOffersRetry());
}

TEST_F(AccountPageStateTest, configurationWithoutEmailCodesOpensPasswordMode)
{
    // Both providers are reported as available here, yet password mode must still open. With email
    // codes off there is no second mode to switch to, so the switch disappears as well.
    service.setSignInConfig(core::Json{{"email", false}, {"apple", true}, {"google", true}});
    auto form = makeForm();
    EXPECT_TRUE(form->passwordMode());
    EXPECT_TRUE(form->emailCodesUnavailable());
    EXPECT_FALSE(form->offersModeSwitch());
    EXPECT_TRUE(form->submitEnabled());
    EXPECT_EQ(form->submitLabel(), QStringLiteral("Sign in"));
}

TEST_F(AccountPageStateTest, failedConfigurationOffersRetryAndKeepsPasswordSignIn)
{
    // The fault hits the configuration request made by makeForm(). The later loadSignInMethods()
    // call gets a normal answer, which shows that a retry clears the error.
    service.addFault({"GET", QStringLiteral("auth/config"), FakeService::FaultKind::Status500});
    auto form = makeForm();
    EXPECT_EQ(form->methodsError(), QStringLiteral("Internal error"));
    EXPECT_EQ(form->signInMethodsNotice(), QStringLiteral("Could not check sign-in methods."));
    EXPECT_TRUE(form->signInMethodsNoticeOffersRetry());
    EXPECT_FALSE(form->submitEnabled());
    // The argument selects password mode. Submitting by password does not depend on the failed
    // check, while going back to code mode disables the button again until the retry succeeds.
    form->resetSignInStep(true);
    EXPECT_TRUE(form->submitEnabled());
    form->resetSignInStep(false);

    EXPECT_TRUE(waitFor(form->loadSignInMethods()));
    EXPECT_FALSE(form->methodsError().has_value());
    EXPECT_TRUE(form->submitEnabled());
}

TEST_F(AccountPageStateTest, emailCodeFlowWithCountdown)
{
    auto form = makeForm();
    // Setting an address does not judge it; submit() does. Setting another address then clears the
    // error without a new submit.
    form->setEmail(QStringLiteral("not an address"));
    form->submit();
    EXPECT_EQ(form->emailError(), QStringLiteral("Enter a valid email address."));
    EXPECT_EQ(requestsTo("auth/email/start"), 0);

    form->setEmail(QStringLiteral("  arbiter@example.com "));
    EXPECT_FALSE(form->emailError().has_value());
    form->submit();
    // No wait is needed here: submit() turns the form busy before it returns, and the button text
    // changes with it.
    EXPECT_TRUE(form->busy());
    EXPECT_EQ(form->submitLabel(), QString::fromUtf16(u"Please wait…"));
    waitIdle(*form);
    ASSERT_TRUE(form->inCodeStep());
    EXPECT_EQ(form->title(), QStringLiteral("Check your email"));
    EXPECT_EQ(form->submitLabel(), QStringLiteral("Verify and sign in"));
    EXPECT_EQ(form->resendLabel(), QStringLiteral("Resend in 30s"));
    EXPECT_FALSE(form->resendEnabled());
    ASSERT_NE(resendTicker, nullptr);
    EXPECT_EQ(resendTicker->interval(), std::chrono::milliseconds(1000));
    // Each fire stands for one elapsed second, as the interval of 1000 ms above shows, so 30
    // becomes 29 without real waiting.
    resendTicker->fire();
    EXPECT_EQ(form->resendLabel(), QStringLiteral("Resend in 29s"));

    // Five digits, or a letter, are refused before any request.
    for (const char* bad : {"12345", "12a456", "1234567"}) {
        form->setCode(QString::fromLatin1(bad));
        form->submit();
        EXPECT_EQ(form->codeError(), QStringLiteral("Enter the six-digit code.")) << bad;
    }
    EXPECT_EQ(requestsTo("auth/email/verify"), 0);

    // The spaces around the code must be dropped before the length check and before sending; the
    // request body below is compared with the bare code.
    form->setCode(QStringLiteral(" ") + service.lastEmailCode() + QStringLiteral(" "));
    form->submit();
    waitIdle(*form);
    EXPECT_EQ(form->errorText(), std::nullopt);
    EXPECT_TRUE(session->isSignedIn());
    ASSERT_EQ(requestsTo("auth/email/verify"), 1);
    EXPECT_EQ(core::parseJson(service.requestsTo("POST", QStringLiteral("auth/email/verify"))[0].body.toStdString())["code"],
              service.lastEmailCode().toStdString());
    EXPECT_EQ(form->noticeText(), QStringLiteral("Signed in successfully."));
    EXPECT_FALSE(form->inCodeStep());
    // The ticker is read after the code step has ended, so the form has to stop it and keep it
    // rather than destroy it.
    EXPECT_FALSE(resendTicker->isActive());
    EXPECT_EQ(syncStarts, 1);
    // The profile may arrive after the form has stopped being busy, so it gets a wait of its own.
    ASSERT_TRUE(spinUntil([&] { return form->profile().has_value(); }));
    EXPECT_EQ(form->profile()->email, QStringLiteral("arbiter@example.com"));
}

TEST_F(AccountPageStateTest, countdownEndsWithANewCodeAndChangeEmailResets)
{
    auto form = makeForm();
    form->setEmail(QStringLiteral("a@example.com"));
    form->submit();
    waitIdle(*form);
    // The countdown starts at 30, so 29 fires leave 1. The next one reaches 0, stops the ticker
    // and enables resending.
    for (int i = 0; i < 29; ++i) {
        resendTicker->fire();
    }
    EXPECT_EQ(form->resendLabel(), QStringLiteral("Resend in 1s"));
    resendTicker->fire();
    EXPECT_EQ(form->resendLabel(), QStringLiteral("Send a new code"));
    EXPECT_EQ(form->resendSeconds(), 0);
    EXPECT_FALSE(resendTicker->isActive());
    EXPECT_TRUE(form->resendEnabled());
    form->resend();
    waitIdle(*form);
    // One start request came from submit() and one from resend(). The second one also restarts the
    // countdown at 30.
    EXPECT_EQ(requestsTo("auth/email/start"), 2);
    EXPECT_EQ(form->resendLabel(), QStringLiteral("Resend in 30s"));

    // A half-typed code is left in place on purpose: going back must discard the code, countdown
    // and messages but keep the address.
    form->setCode(QStringLiteral("12"));
    form->resetSignInStep();
    EXPECT_FALSE(form->inCodeStep());
    EXPECT_EQ(form->email(), QStringLiteral("a@example.com"));
    EXPECT_TRUE(form->code().isEmpty());
    EXPECT_EQ(form->resendSeconds(), 0);
    EXPECT_FALSE(resendTicker->isActive());
    EXPECT_FALSE(form->codeError().has_value());
    EXPECT_FALSE(form->errorText().has_value());
    EXPECT_FALSE(form->noticeText().has_value());
}

TEST_F(AccountPageStateTest, passwordSignInShowsTheServiceSentencesAndReturns)
{
    service.addAccount(QStringLiteral("ada@example.com"), QStringLiteral("right one"));
    auto form = makeForm(true);
    // Starts as false, so it can only become true if the page asks to close with a true result
    // after signing in.
    bool closedWith = false;
    QObject::connect(form.get(), &AccountPageState::closeRequested, [&](bool result) { closedWith = result; });
    form->resetSignInStep(true);
    form->setEmail(QStringLiteral("ada@example.com"));
    form->submit();
    EXPECT_EQ(form->passwordError(), QStringLiteral("Required"));

    form->setPassword(QStringLiteral("wrong"));
    form->submit();
    waitIdle(*form);
    EXPECT_EQ(form->errorText(), QStringLiteral("Sign-in failed. Check your email and password."));
    // A refused password stays in the field so the user can correct it; only the successful
    // sign-in below empties it.
    EXPECT_EQ(form->password(), QStringLiteral("wrong"));
    EXPECT_FALSE(session->isSignedIn());

    form->setPassword(QStringLiteral("right one"));
    form->submit();
    waitIdle(*form);
    EXPECT_TRUE(session->isSignedIn());
    EXPECT_TRUE(closedWith);
    EXPECT_TRUE(form->password().isEmpty());
    EXPECT_FALSE(form->errorText().has_value());
}

TEST_F(AccountPageStateTest, unreachableServiceGivesTheConnectionSentence)
{
    auto form = makeForm();
    form->resetSignInStep(true);
    form->setEmail(QStringLiteral("ada@example.com"));
    form->setPassword(QStringLiteral("secret"));
    // Shut down only after makeForm(), which needs an answer to its configuration request. The
    // failure therefore lands on the sign-in itself.
    service.shutdown();
    form->submit();
    waitIdle(*form);
    EXPECT_EQ(form->errorText(), QStringLiteral("Connection unavailable. Please try again."));
}

TEST_F(AccountPageStateTest, signOutElsewhereClearsTheProfileAndPasswords)
{
    // Signing in before the form exists checks that a form started on an existing session loads
    // the profile without a submit.
    signIn();
    auto form = makeForm();
    ASSERT_TRUE(spinUntil([&] { return form->profile().has_value(); }));
    form->setPassword(QStringLiteral("typed"));
    // The expectations follow without a wait, so the form must react to the session change before
    // clearSession() returns.
    session->clearSession();
    EXPECT_FALSE(form->isSignedIn());
    EXPECT_FALSE(form->profile().has_value());
    EXPECT_TRUE(form->password().isEmpty());
    EXPECT_TRUE(form->displayName().isEmpty());
    // Submitting while signed in only closes the page.
    resultOf(client->signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery")));
    bool closed = false;
    QObject::connect(form.get(), &AccountPageState::closeRequested, [&](bool) { closed = true; });
    form->submit();
    EXPECT_TRUE(closed);
}

TEST_F(AccountPageStateTest, noCredentialReachesTheLog)
{
    g_log.clear();
    // The handler applies to the whole process. The form lives in the inner block, so messages
    // written during its destruction are captured too, before the previous handler is put back.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    service.addAccount(QStringLiteral("ada@example.com"), QStringLiteral("p4ssw0rd-secret"));
    {
        auto form = makeForm();
        form->resetSignInStep(true);
        form->setEmail(QStringLiteral("ada@example.com"));
        form->setPassword(QStringLiteral("p4ssw0rd-secret"));
        form->submit();
        waitIdle(*form);
        ASSERT_TRUE(session->isSignedIn());
        resultOf(client->signOut());
        // Returns to code mode so that one log covers both ways of signing in, by password and by
        // emailed code.
        form->resetSignInStep(false);
        form->setEmail(QStringLiteral("ada@example.com"));
        form->submit();
        waitIdle(*form);
        form->setCode(service.lastEmailCode());
        form->submit();
        waitIdle(*form);
    }
    qInstallMessageHandler(previous);
    const QString all = g_log.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("p4ssw0rd-secret")));
    EXPECT_FALSE(all.contains(service.lastEmailCode()));
    for (const auto& request : service.requests()) {
        const QByteArray authorization = request.header("authorization");
        if (authorization.startsWith("Bearer ")) {
            // "Bearer " is 7 characters long, so mid(7) leaves the bare token: "Bearer abc" is
            // searched for as "abc". This also finds a token logged without its prefix.
            EXPECT_FALSE(all.contains(QString::fromLatin1(authorization.mid(7))));
        }
    }
}

} // namespace
} // namespace bv::shell::account
