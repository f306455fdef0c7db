/*
 * Lets a user confirm their identity, type their e-mail address and then delete the account for
 * good. AccountDeletionState holds the data and runs the requests as coroutines, one at a time
 * behind a shared busy flag; AccountDeletionPage only displays it. Edits and clicks go from the
 * widgets to the state, which emits changed, and refresh then redraws everything from it. A
 * successful deletion emits deleted, which the page turns into a close request carrying true.
 */
#include "shell/account/account_deletion_page.h"

#include "shell/account/form_widgets.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::shell::account {
namespace {

// The arguments are a pointer and a copied string because the coroutine can outlive the call that
// started it; the controller itself must stay alive until the task ends. An error thrown while
// awaiting the deletion leaves before the reload, so the lists are then not reloaded.
store::Task<void> deleteWorkspaceAccountSteps(store::WorkspaceController* controller, QString email)
{
    // The queue tail is passed as a callback, so it is read when deleteAccount asks for it and not
    // at this point.
    auto deletion = store::deleteAccount(controller->session(), email, [controller] {
        return controller->queueTail();
    });
    co_await deletion;
    // The stores are empty now: the reload forgets the selection and every list.
    auto reload = controller->loadState();
    co_await reload;
}

} // namespace

QFuture<void> deleteWorkspaceAccount(store::WorkspaceController& controller, const QString& confirmationEmail)
{
    return deleteWorkspaceAccountSteps(&controller, confirmationEmail).future();
}

AccountDeletionState::AccountDeletionState(store::WorkspaceController& controller,
                                           store::AccountProfile profile,
                                           QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_client(controller.accountClient())
    , m_profile(std::move(profile))
{
}

// Picks the way to confirm: a provider name for a browser sign-in, or nullopt for the e-mail code.
// With both providers linked, apple wins because it is tried first.
std::optional<QString> AccountDeletionState::identityProvider() const
{
    // Without a sign-in browser an Apple or Google confirmation could never complete, and the
    // account could not be deleted at all: the e-mail code stands in for it.
    if (!m_client.hasSignInBrowser()) {
        return std::nullopt;
    }
    for (const char* provider : {"apple", "google"}) {
        if (m_profile.providers.contains(QString::fromLatin1(provider))) {
            return QString::fromLatin1(provider);
        }
    }
    return std::nullopt;
}

// Unchanged text emits nothing, which spares the page a needless refresh.
void AccountDeletionState::setCode(const QString& text)
{
    if (text != m_code) {
        m_code = text;
        emit changed();
    }
}

// The text is kept exactly as typed; trimming happens only where it is compared or sent, so
// refresh does not rewrite the field while the user types.
void AccountDeletionState::setConfirmation(const QString& text)
{
    if (text != m_confirmation) {
        m_confirmation = text;
        emit changed();
    }
}

// One button serves both steps of the e-mail route, and the presence of a challenge id tells which
// step comes next.
QString AccountDeletionState::identityButtonLabel() const
{
    if (m_busy) {
        return QString::fromUtf16(u"Verifying…");
    }
    return m_challengeId ? QStringLiteral("Verify code") : QStringLiteral("Confirm identity");
}

// Spaces around the address are ignored, but the comparison is otherwise exact, including upper
// and lower case.
bool AccountDeletionState::deleteEnabled() const
{
    return !m_busy && m_confirmation.trimmed() == m_profile.email;
}

QString AccountDeletionState::deleteLabel() const
{
    return m_busy ? QString::fromUtf16(u"Deleting account…") : QStringLiteral("Permanently delete account");
}

// Runs one request at a time for both identity confirmation and deletion; a call while another is
// pending is dropped. The old error is cleared and changed is emitted before the request starts,
// so the page shows the busy state straight away. The completion callback stores the error, if
// there is one, and clears the flag in either case, so a failed action can be tried again.
void AccountDeletionState::runDeletionAction(std::function<QFuture<void>()> action)
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    m_errorText.reset();
    emit changed();
    runForUserError(this, action, [this](const std::optional<QString>& error) {
        m_errorText = error;
        m_busy = false;
        emit changed();
    });
}

void AccountDeletionState::confirmIdentity()
{
    if (m_identityConfirmed) {
        return;
    }
    // The inputs are copied now and captured by value, so the request works with what was entered
    // at the moment of the call.
    const std::optional<QString> provider = identityProvider();
    const std::optional<QString> challenge = m_challengeId;
    const QString code = m_code;
    runDeletionAction([this, provider, challenge, code] {
        return confirmIdentitySteps(provider, challenge, code).future();
    });
}

// Takes one of three routes: a provider sign-in, sending an e-mail code, or checking that code.
// The e-mail route therefore needs two calls, the first storing m_challengeId and the second
// arriving with it. Only the first and third routes reach the account check and can set
// m_identityConfirmed. The parameters are taken by value because they must survive each co_await.
store::Task<void> AccountDeletionState::confirmIdentitySteps(std::optional<QString> provider,
                                                             std::optional<QString> challenge,
                                                             QString code)
{
    if (provider) {
        auto signIn = m_client.startSocialSignIn(*provider, true);
        const bool completed = co_await signIn;
        // A sign-in that was not completed is no error: the state stays unconfirmed and the button
        // can be used again.
        if (!completed) {
            co_return;
        }
    } else if (!challenge) {
        auto started = m_client.startEmailSignIn(m_profile.email);
        const core::Json answer = co_await started;
        // Storing the id makes the code field appear and turns the button into "Verify code". It
        // is kept when a verification fails, so a corrected code is checked against the same
        // challenge.
        m_challengeId = core::readString(answer, "challengeId");
        emit changed();
        co_return;
    } else {
        auto verified = m_client.verifyEmailCode(*challenge, code);
        co_await verified;
    }
    // A sign-in with another account renews that account's session, not this one's identity.
    if (m_client.session().userName() != m_profile.email) {
        throw core::StateError(QStringLiteral("Confirm the account you want to delete."));
    }
    m_identityConfirmed = true;
    emit changed();
}

// The condition is checked again here because the slot can be called without the button. The
// trimmed text equals the profile's address at this point.
void AccountDeletionState::deleteAccount()
{
    if (!deleteEnabled()) {
        return;
    }
    const QString email = m_confirmation.trimmed();
    runDeletionAction([this, email] {
        return deleteSteps(email).future();
    });
}

store::Task<void> AccountDeletionState::deleteSteps(QString email)
{
    auto deletion = deleteWorkspaceAccount(m_controller, email);
    co_await deletion;
    // Reached only if the deletion and the reload did not throw. The state is still busy now,
    // because the flag is cleared after this task has ended; the page's handler for this signal
    // therefore closes without asking busy().
    emit deleted();
}

// Builds both steps at once and leaves it to refresh to show the right one. The two action buttons
// are created without text, since their labels depend on the state.
AccountDeletionPage::AccountDeletionPage(store::WorkspaceController& controller,
                                         const store::AccountProfile& profile,
                                         QWidget* parent)
    : QWidget(parent)
    , m_state(controller, profile)
{
    setObjectName(QStringLiteral("accountDeletionPage"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(headingText(QStringLiteral("Permanently delete your account"), body, true));
    column->addWidget(bodyText(
        QString::fromUtf16(u"This removes your profile, cloud tournaments, player library, published results and "
                           u"organizer invoices, and clears this device’s workspace. Export anything you want to "
                           u"keep first. This cannot be undone."),
        body));

    m_identityStep = new QWidget(body);
    m_identityStep->setObjectName(QStringLiteral("deleteIdentityStep"));
    auto* identity = new QVBoxLayout(m_identityStep);
    identity->setContentsMargins(0, 0, 0, 0);
    identity->setSpacing(12);
    identity->addWidget(
        bodyText(QStringLiteral("Confirm your identity for ") + profile.email + QStringLiteral("."), m_identityStep));
    m_code = new QLineEdit(m_identityStep);
    m_code->setObjectName(QStringLiteral("delete-account-code"));
    m_code->setMaxLength(6);
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    // The input hint only influences on-screen keyboards; the validator is what keeps other
    // characters out.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), m_code));
    m_codeField = new kit::LabeledField(QStringLiteral("Email verification code"), m_code, m_identityStep);
    identity->addWidget(m_codeField);
    m_identityButton = primaryButton(QString(), QStringLiteral("delete-account-confirm-identity"), m_identityStep);
    identity->addWidget(m_identityButton, 0, Qt::AlignLeft);
    column->addWidget(m_identityStep);

    m_confirmStep = new QWidget(body);
    m_confirmStep->setObjectName(QStringLiteral("deleteConfirmStep"));
    auto* confirm = new QVBoxLayout(m_confirmStep);
    confirm->setContentsMargins(0, 0, 0, 0);
    confirm->setSpacing(6);
    m_confirmation = new QLineEdit(m_confirmStep);
    m_confirmation->setObjectName(QStringLiteral("delete-account-confirmation"));
    m_confirmationField = new kit::LabeledField(QStringLiteral("Type your account email"), m_confirmation, m_confirmStep);
    confirm->addWidget(m_confirmationField);
    confirm->addWidget(mutedText(profile.email, m_confirmStep, true));
    confirm->addSpacing(8);
    m_delete = dangerButton(QString(), QStringLiteral("delete-account-permanently"), true, m_confirmStep);
    confirm->addWidget(m_delete, 0, Qt::AlignLeft);
    column->addWidget(m_confirmStep);

    m_error = new kit::ErrorNote(QString(), body);
    m_error->setObjectName(QStringLiteral("deleteAccountError"));
    column->addWidget(m_error);

    kit::KitPage::Options options;
    options.title = QStringLiteral("Delete account");
    options.body = body;
    options.maxContentWidth = 640;
    options.key = QStringLiteral("account-delete");
    m_page = new kit::KitPage(options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    connect(m_page, &kit::PageFrame::closeRequested, this, [this] {
        // A page that awaits a request refuses to close.
        if (!m_state.busy()) {
            // An empty value means the page was closed without a deletion, in contrast to the true
            // sent after one.
            emit closeRequested(QVariant());
        }
    });
    // textEdited fires for the user's typing but not for setText, so writing to a field from
    // refresh does not come back as an edit.
    connect(m_code, &QLineEdit::textEdited, &m_state, &AccountDeletionState::setCode);
    connect(m_confirmation, &QLineEdit::textEdited, &m_state, &AccountDeletionState::setConfirmation);
    connect(m_identityButton, &QPushButton::clicked, &m_state, &AccountDeletionState::confirmIdentity);
    onEnter(m_code, [this] {
        m_state.confirmIdentity();
    });
    connect(m_delete, &QPushButton::clicked, &m_state, &AccountDeletionState::deleteAccount);
    connect(&m_state, &AccountDeletionState::changed, this, &AccountDeletionPage::refresh);
    connect(&m_state, &AccountDeletionState::deleted, this, [this] {
        emit closeRequested(QVariant(true));
    });
    // The first call fills in the labels and hides the parts that do not apply yet.
    refresh();
}

// Sets each state-dependent widget from the state on every change, so no handler has to know what
// a particular change affects. The identity step and the confirmation step are never shown
// together.
void AccountDeletionPage::refresh()
{
    const bool busy = m_state.busy();
    const bool confirmed = m_state.identityConfirmed();
    m_identityStep->setVisible(!confirmed);
    // Stays hidden until a code has been requested, and so throughout a provider sign-in that had
    // no earlier challenge.
    m_codeField->setVisible(m_state.challengeId().has_value());
    m_code->setEnabled(!busy);
    m_identityButton->setText(m_state.identityButtonLabel());
    m_identityButton->setEnabled(!busy);
    m_confirmStep->setVisible(confirmed);
    m_confirmation->setEnabled(!busy);
    // The text is written only when it differs, because setText moves the cursor to the end and
    // would disturb typing in the middle.
    if (m_confirmation->text() != m_state.confirmation()) {
        const QSignalBlocker block(m_confirmation);
        m_confirmation->setText(m_state.confirmation());
    }
    m_delete->setText(m_state.deleteLabel());
    m_delete->setEnabled(m_state.deleteEnabled());
    m_error->setVisible(m_state.errorText().has_value());
    m_error->setText(m_state.errorText().value_or(QString()));
}

} // namespace bv::shell::account
