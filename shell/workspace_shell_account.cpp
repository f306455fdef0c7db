// The workspace shell's account: the account, deletion and feedback pages, signing out, the
// synchronization it starts and reports, and the activity it reports for the signed-in account.

#include "shell/workspace_shell.h"

#include "shell/account/account_deletion_page.h"
#include "shell/account/account_page.h"
#include "shell/account/feedback_page.h"
#include "shell/account/feedback_report.h"
#include "shell/page_stack.h"
#include "shell/workspace_routes.h"
#include "store/account_client.h"
#include "store/account_services.h"
#include "store/account_session.h"

#include <QPointer>

namespace bv::shell {
namespace {

// The account tests compare this sentence word for word.
const QString SignedOutMessage = QStringLiteral("Signed out. Your work remains on this device.");

} // namespace

// Created on first use, which is already in the shell's constructor, and then kept. The reference
// stays valid as long as the shell lives.
store::AccountActivityTracker& WorkspaceShell::activityTracker()
{
    if (!m_tracker) {
        m_tracker = std::make_unique<store::AccountActivityTracker>(m_controller.session(), m_controller.clock());
    }
    return *m_tracker;
}

// The feedback pages opened during the shell's life share this one store.
account::FeedbackDraftStore& WorkspaceShell::feedbackDrafts()
{
    if (!m_feedbackDrafts) {
        m_feedbackDrafts = std::make_unique<account::FeedbackDraftStore>(m_controller.session());
    }
    return *m_feedbackDrafts;
}

// While an account page is open, a second call pushes nothing and completes at once with an empty
// value, which a caller cannot tell from a page closed without a result. The flag is dropped when
// the page's future finishes.
QFuture<QVariant> WorkspaceShell::openAccountPage(bool returnAfterSignIn)
{
    if (m_accountOpen) {
        return QtFuture::makeReadyFuture(QVariant());
    }
    m_accountOpen = true;
    account::AccountPageState::Options options;
    options.returnAfterSignIn = returnAfterSignIn;
    QPointer<WorkspaceShell> self(this);
    options.startSynchronization = [self] {
        if (self) {
            // Neither the summary nor a failure of this run is shown. The continuation takes the
            // future itself and never reads it, so a stored exception ends there.
            self->m_controller.synchronize().then(self.data(), [](QFuture<QString>) {}).onFailed([] {});
        }
    };
    account::AccountPage::Hooks hooks;
    hooks.openWebsitePage = [self](const QString& path) {
        if (self) {
            self->openWebsitePage(path);
        }
    };
    hooks.openDeletion = [self](const store::AccountProfile& profile) {
        // If the shell is gone, the answer is false: no account was deleted.
        return self ? self->openAccountDeletion(profile) : QtFuture::makeReadyFuture(false);
    };
    if (m_screens.accountCard) {
        hooks.extraCard = [this](account::AccountPageState& state) {
            return m_screens.accountCard(*this, state);
        };
    }
    auto* page = new account::AccountPage(m_controller.accountClient(), options, hooks);
    // The page may already be deleted when its request is handled; the guarded pointer then turns
    // the request into nothing.
    QPointer<QWidget> guard(page);
    connect(page, &account::AccountPage::closeRequested, this, [this, guard](const QVariant& result) {
        if (guard) {
            closePage(guard, result);
        }
    });
    connect(page, &account::AccountPage::message, this, [this](const QString& text) { showMessage(text); });
    QFuture<QVariant> result = pushPage(route::account(), page);
    return result.then(this, [self](QFuture<QVariant> closed) {
        if (self) {
            self->m_accountOpen = false;
        }
        // result() needs a value to be there, so a page that closed without one is passed on as an
        // empty QVariant.
        return closed.resultCount() > 0 ? closed.result() : QVariant();
    });
}

QFuture<bool> WorkspaceShell::openAccountDeletion(const store::AccountProfile& profile)
{
    auto* page = new account::AccountDeletionPage(m_controller, profile);
    QPointer<QWidget> guard(page);
    connect(page, &account::AccountDeletionPage::closeRequested, this, [this, guard](const QVariant& result) {
        if (guard) {
            closePage(guard, result);
        }
    });
    // Only an explicit true counts as a deleted account. A page closed without a result gives
    // false.
    return pushPage(route::accountDeletion(), page).then([](QFuture<QVariant> closed) {
        return closed.resultCount() > 0 && closed.result().toBool();
    });
}

void WorkspaceShell::openFeedbackPage()
{
    if (m_feedbackOpen) {
        return;
    }
    m_feedbackOpen = true;
    QPointer<WorkspaceShell> self(this);
    auto* page = new account::FeedbackPage(feedbackDrafts(), [self](const QString& path) {
        if (self) {
            self->openWebsitePage(path);
        }
    });
    QPointer<QWidget> guard(page);
    connect(page, &account::FeedbackPage::closeRequested, this, [this, guard](const QVariant& result) {
        if (guard) {
            closePage(guard, result);
        }
    });
    pushPage(route::feedback(), page).then(this, [self](QFuture<QVariant>) {
        if (self) {
            self->m_feedbackOpen = false;
        }
    });
}

void WorkspaceShell::signOut()
{
    // Without a signed-in session the open pages stay as they are and no message appears.
    if (!m_controller.session().isSignedIn()) {
        return;
    }
    // The pages are closed before the sign-out starts, so none of them stays open while the
    // session ends under it.
    m_pages->closeToFirst();
    QPointer<WorkspaceShell> self(this);
    QFuture<void> done = m_controller.accountClient().signOut().then(this, [self] {
        // The session is asked again once the answer is there, so the message is not shown over a
        // session that is signed in at that moment.
        if (self && !self->m_controller.session().isSignedIn()) {
            self->showMessage(SignedOutMessage);
        }
    });
    runReportingErrors(done);
}

// The run the user asked for: its summary becomes a message, and a failure is shown by
// runReportingErrors. The run after a restored session stays silent in both cases.
void WorkspaceShell::runSyncAndReport()
{
    QPointer<WorkspaceShell> self(this);
    QFuture<void> done = m_controller.synchronize().then(this, [self](const QString& summary) {
        if (self) {
            self->showMessage(summary);
        }
    });
    runReportingErrors(done);
}

void WorkspaceShell::restoreSessionAndSync()
{
    // One restore at a time: a second caller would only wait for the same answer.
    if (m_restoring) {
        return;
    }
    // The flag has to be cleared on every way out. The continuation takes the future, so it also
    // runs after a failure; a cancelled future skips it, and onCanceled below does the clearing.
    // Otherwise one cancelled restore would block all later ones.
    m_restoring = true;
    QPointer<WorkspaceShell> self(this);
    m_controller.session()
        .ensureSessionRestored()
        .then(this,
              [self](QFuture<bool> done) {
                  self->m_restoring = false;
                  bool restored = false;
                  try {
                      // Reading the result throws the stored exception if the restore failed, and
                      // then restored stays false.
                      restored = done.result();
                  } catch (...) {
                      // A failed restore leaves the workspace signed out; nothing is reported.
                  }
                  // A restored session starts no synchronization while the shell is hidden.
                  if (restored && self->isVisible()) {
                      // The handler returns an empty string because it must yield the same type as
                      // the future it stands in for.
                      self->m_controller.synchronize().onFailed([] { return QString(); });
                  }
              })
        .onCanceled(this, [self] { self->m_restoring = false; });
}

void WorkspaceShell::reportActivity()
{
    // This runs on ordinary key presses and clicks, so failures are dropped without a message. How
    // often a report is really posted is decided in the tracker.
    activityTracker().reportActivity().onFailed([] {});
}

} // namespace bv::shell
