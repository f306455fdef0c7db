/*
 * Exercises account deletion against a fake service, first through the state object alone and then
 * through the real page with simulated clicks and keys. The fixture stores one tournament, loads a
 * controller and signs it in; each test then starts an asynchronous step and spins the event loop
 * until the state is idle before checking it. Results are read from three places that must agree:
 * the state or widgets, the controller's local data, and the requests the service recorded.
 */
#include "shell/account/account_deletion_page.h"

#include "core/tournament.h"
#include "platform/memory_secure_store.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bv::shell::account {
namespace {

using store::testing::FakeService;
using store::testing::spinUntil;
using store::testing::waitFor;

const QString Ada = QStringLiteral("ada@example.com");

class AccountDeletionPageTest : public ::testing::Test
{
protected:
    AccountDeletionPageTest()
        : m_db(store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        // Saved before the controller is created, so that loadState() finds it. The tests count
        // this one tournament to tell whether the local data was kept or wiped.
        QList<core::Tournament> stored = {core::Tournament(QStringLiteral("Spring Open"))};
        m_repository.saveTournaments(stored);
        controller = std::make_unique<store::WorkspaceController>(m_repository, m_secureStore, service.baseUrl());
        EXPECT_TRUE(waitFor(controller->loadState()));
        service.addAccount(Ada, QStringLiteral("pw"));
        EXPECT_TRUE(waitFor(controller->accountClient().signInWithPassword(Ada, QStringLiteral("pw"))));
        // Signing in can leave a synchronization running, and deletion is refused during one, so
        // the fixture waits until it has ended.
        EXPECT_TRUE(spinUntil([&] { return !controller->session().syncRunning(); }));
    }

    store::AccountProfile profile(QSet<QString> providers = {}) const
    {
        // Built by hand instead of being fetched. The e-mail has to be that of the signed-in
        // account, because the state compares the typed confirmation with it.
        store::AccountProfile p;
        p.email = Ada;
        p.hasPassword = true;
        p.providers = std::move(providers);
        return p;
    }

    // ASSERT_TRUE leaves only this helper: a timeout is recorded as a failure, but the calling
    // test goes on with its next line.
    static void waitIdle(AccountDeletionState& state) { ASSERT_TRUE(spinUntil([&] { return !state.busy(); })); }

    int requestsTo(const char* path) const
    {
        return static_cast<int>(service.requestsTo("POST", QString::fromLatin1(path)).size());
    }

    FakeService service;
    QTemporaryDir m_dir;
    std::unique_ptr<store::DocumentDb> m_db;
    store::WorkspaceRepository m_repository;
    platform::MemorySecureStore m_secureStore;
    std::unique_ptr<store::WorkspaceController> controller;
};

// Apple and Google sign-in needs a browser channel that this client does not have: an account that
// lists them confirms with an e-mail code instead, so it can still be deleted.
TEST_F(AccountDeletionPageTest, connectedProvidersWithoutASignInBrowserConfirmByEmailCode)
{
    ASSERT_FALSE(controller->accountClient().hasSignInBrowser());
    AccountDeletionState state(*controller, profile({QStringLiteral("apple"), QStringLiteral("google")}));
    EXPECT_EQ(state.identityProvider(), std::nullopt);
    EXPECT_EQ(state.identityButtonLabel(), QStringLiteral("Confirm identity"));

    state.confirmIdentity();
    // Checked before the event loop runs again, so confirmIdentity() must have become busy by the
    // time it returned.
    EXPECT_EQ(state.identityButtonLabel(), QString::fromUtf16(u"Verifying…"));
    waitIdle(state);
    EXPECT_EQ(state.errorText(), std::nullopt);
    ASSERT_TRUE(state.challengeId().has_value());
    EXPECT_FALSE(state.identityConfirmed());
    EXPECT_EQ(state.identityButtonLabel(), QStringLiteral("Verify code"));
    EXPECT_EQ(requestsTo("auth/email/start"), 1);
    EXPECT_TRUE(service.requestsTo("POST", QStringLiteral("auth/social/start")).isEmpty());

    // A wrong code keeps the step and its challenge; the right one confirms.
    const QString code = service.lastEmailCode();
    // Gives a code that differs from the sent one: 000000, or 111111 if the service happened to
    // send 000000.
    state.setCode(code == u"000000" ? QStringLiteral("111111") : QStringLiteral("000000"));
    state.confirmIdentity();
    waitIdle(state);
    EXPECT_TRUE(state.errorText().has_value());
    EXPECT_FALSE(state.identityConfirmed());
    EXPECT_TRUE(state.challengeId().has_value());
    state.setCode(code);
    state.confirmIdentity();
    waitIdle(state);
    EXPECT_EQ(state.errorText(), std::nullopt);
    EXPECT_TRUE(state.identityConfirmed());
    // Still one request: neither the failed nor the successful check sent a new code, since both
    // used the first challenge.
    EXPECT_EQ(requestsTo("auth/email/start"), 1);
}

TEST_F(AccountDeletionPageTest, theTypedEmailUnlocksDeletionAndOnlyAConfirmedDeletionWipesTheWorkspace)
{
    AccountDeletionPage page(*controller, profile());
    page.resize(800, 700);
    page.show();
    AccountDeletionState& state = page.state();
    auto* identity = page.findChild<QPushButton*>(QStringLiteral("delete-account-confirm-identity"));
    auto* remove = page.findChild<QPushButton*>(QStringLiteral("delete-account-permanently"));
    auto* code = page.findChild<QLineEdit*>(QStringLiteral("delete-account-code"));
    auto* typed = page.findChild<QLineEdit*>(QStringLiteral("delete-account-confirmation"));
    ASSERT_TRUE(identity && remove && code && typed);
    EXPECT_TRUE(code->isHidden() || !code->isVisible());
    EXPECT_FALSE(typed->isVisible());

    QTest::mouseClick(identity, Qt::LeftButton);
    waitIdle(state);
    EXPECT_TRUE(code->isVisible());
    EXPECT_EQ(identity->text(), QStringLiteral("Verify code"));
    QTest::keyClicks(code, service.lastEmailCode());
    QTest::mouseClick(identity, Qt::LeftButton);
    waitIdle(state);
    ASSERT_TRUE(state.identityConfirmed());
    EXPECT_TRUE(typed->isVisible());
    EXPECT_FALSE(identity->isVisible());

    struct Case
    {
        const char* text;
        bool enabled;
    };
    // The comparison is exact apart from outer spaces: capitals fail, a missing last letter fails,
    // empty text fails, and the padded address passes once trimmed.
    for (const Case& c : {Case{"ADA@example.com", false}, Case{"ada@example.co", false}, Case{"", false},
                          Case{"  ada@example.com ", true}}) {
        // Typed as the organizer would: select all, erase, type.
        QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(typed, Qt::Key_Backspace);
        QTest::keyClicks(typed, QString::fromLatin1(c.text));
        EXPECT_EQ(state.confirmation(), QString::fromLatin1(c.text));
        EXPECT_EQ(remove->isEnabled(), c.enabled) << c.text;
    }

    // The service answers without confirming: nothing local is touched.
    service.setDeletionAnswer(core::Json{{"deleted", false}});
    QTest::mouseClick(remove, Qt::LeftButton);
    waitIdle(state);
    EXPECT_EQ(state.errorText(), QStringLiteral("Account deletion was not confirmed. Try again."));
    EXPECT_EQ(controller->tournaments().size(), 1);
    EXPECT_TRUE(controller->session().isSignedIn());
    // A refused deletion keeps the typed text, spaces included, so the button stays enabled for
    // another try.
    EXPECT_EQ(typed->text(), QStringLiteral("  ada@example.com "));
    EXPECT_TRUE(remove->isEnabled());

    // Without a preset answer the fake service carries out the deletion itself, which the
    // accountExists() check below confirms.
    service.setDeletionAnswer(std::nullopt);
    QSignalSpy closed(&page, &AccountDeletionPage::closeRequested);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed.first().first().value<QVariant>().toBool(), true);
    EXPECT_TRUE(controller->tournaments().isEmpty());
    EXPECT_FALSE(controller->session().isSignedIn());
    EXPECT_FALSE(service.accountExists(Ada));
    const auto sent = service.requestsTo("POST", QStringLiteral("privacy/delete"));
    // One request from the refused attempt and one from the confirmed attempt. The last body
    // carries the plain address although the field held spaces around it.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(core::parseJson(sent.back().body.toStdString())["confirmationEmail"], Ada.toStdString());
}

TEST_F(AccountDeletionPageTest, deletionIsRefusedWhileASynchronizationRuns)
{
    AccountDeletionState state(*controller, profile());
    state.confirmIdentity();
    waitIdle(state);
    state.setCode(service.lastEmailCode());
    state.confirmIdentity();
    waitIdle(state);
    // The identity has to be confirmed first, so that the running synchronization is the only
    // reason left for a refusal.
    ASSERT_TRUE(state.identityConfirmed());

    // The delay keeps the synchronization running while deleteAccount() is called; without it the
    // refusal would depend on timing.
    service.addFault({"", QString(), FakeService::FaultKind::Delay, 0, 1, 300});
    QFuture<QString> sync = controller->synchronize();
    ASSERT_TRUE(controller->session().syncRunning());
    state.setConfirmation(Ada);
    state.deleteAccount();
    waitIdle(state);
    EXPECT_EQ(state.errorText(), QStringLiteral("Wait for synchronization to finish, then try again."));
    EXPECT_TRUE(service.requestsTo("POST", QStringLiteral("privacy/delete")).isEmpty());
    // Lets the synchronization finish before the fixture destroys the controller and the service
    // it uses.
    EXPECT_TRUE(waitFor(sync));
    EXPECT_EQ(controller->tournaments().size(), 1);
}

} // namespace
} // namespace bv::shell::account
