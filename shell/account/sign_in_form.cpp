/*
 * Drives the state of the account page: it checks typed fields, signs in by email code or password
 * through the account client, and loads the profile afterwards. A submit passes validate() and
 * then runAction(), whose m_busy flag refuses a second action; from there it either requests a
 * code or sends the credentials, and a completed sign-in ends in finishSignIn(). Small coroutines
 * do the waiting and hand their answers to callbacks that write the members. Configuration and
 * profile loads run beside that path with their own loading and error fields.
 */
#include "shell/account/sign_in_form.h"

#include "store/account_client.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QPointer>
#include <QRegularExpression>

#include <exception>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::shell::account {
namespace {

using store::Task;

// An answer that is not an object is replaced by an empty one, because the two entries below are
// written by key. It then has no "email" entry, so isTrue and isFalse both fail for it and
// requesting a code stays possible.
Task<core::Json> fetchSignInConfigTask(store::AccountClient* client)
{
    auto awaited = client->callAuth(QStringLiteral("config"), std::nullopt);
    core::Json answer = co_await awaited;
    if (!answer.is_object()) {
        answer = core::Json::object();
    }
    answer["apple"] = false;
    answer["google"] = false;
    co_return answer;
}

// The entry of the configuration, exactly true; anything else counts as unavailable.
bool isTrue(const std::optional<core::Json>& config, const char* key)
{
    // The order matters: the entry is indexed only after contains() has found it, since a const
    // object must not be indexed with an absent key, and it is read as bool only once its type is
    // known.
    return config && config->is_object() && config->contains(key) && (*config)[key].is_boolean()
        && (*config)[key].get<bool>();
}

// Not the opposite of isTrue: an unloaded configuration, a missing entry or a non-boolean value
// makes both return false. Choosing between them decides how "unknown" is treated.
bool isFalse(const std::optional<core::Json>& config, const char* key)
{
    return config && config->is_object() && config->contains(key) && (*config)[key].is_boolean()
        && !(*config)[key].get<bool>();
}

} // namespace

QFuture<core::Json> fetchSignInConfig(store::AccountClient& client)
{
    return fetchSignInConfigTask(&client).future();
}

std::optional<QString> signInEmailError(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    if (pattern.match(text.trimmed()).hasMatch()) {
        return std::nullopt;
    }
    return QStringLiteral("Enter a valid email address.");
}

std::optional<QString> signInCodeError(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    if (pattern.match(text.trimmed()).hasMatch()) {
        return std::nullopt;
    }
    return QStringLiteral("Enter the six-digit code.");
}

// Not trimmed, unlike the other two checks: spaces can be part of a password, so a single space
// counts as entered.
std::optional<QString> signInPasswordError(const QString& text)
{
    if (text.isEmpty()) {
        return QStringLiteral("Required");
    }
    return std::nullopt;
}

// Members initialise in declaration order, so m_session and m_options must stay declared ahead of
// m_email and m_resendTimer, which read them. The client is held by reference and has to outlive
// the form, and Options::tickers must hold a callable.
SignInForm::SignInForm(store::AccountClient& client, Options options, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_session(client.session())
    , m_options(std::move(options))
    , m_resendTimer(m_options.tickers())
    , m_email(m_session.userName())
{
    connect(&m_session, &store::AccountSession::changed, this, &SignInForm::onSessionChanged);
}

SignInForm::~SignInForm()
{
    // The tick callback captures this, so it is silenced before the members it uses are destroyed.
    m_resendTimer->stop();
}

void SignInForm::start()
{
    loadConfiguration();
    if (isSignedIn()) {
        loadProfile();
    }
}

void SignInForm::setEmail(const QString& text)
{
    if (text != m_email) {
        m_email = text;
        m_emailError.reset();
        emit changed();
    }
}

void SignInForm::setPassword(const QString& text)
{
    if (text != m_password) {
        m_password = text;
        m_passwordError.reset();
        emit changed();
    }
}

void SignInForm::setCode(const QString& text)
{
    if (text != m_code) {
        m_code = text;
        // The code field validates on user interaction.
        m_codeError = text.isEmpty() ? std::nullopt : signInCodeError(text);
        emit changed();
    }
}

bool SignInForm::isSignedIn() const
{
    return m_session.isSignedIn();
}

bool SignInForm::sessionExpired() const
{
    return m_session.sessionExpired();
}

void SignInForm::togglePasswordVisible()
{
    m_passwordVisible = !m_passwordVisible;
    emit changed();
}

QString SignInForm::title() const
{
    return inCodeStep() ? QStringLiteral("Check your email") : QStringLiteral("Sign in");
}

QString SignInForm::submitLabel() const
{
    if (m_busy) {
        return QString::fromUtf16(u"Please wait…");
    }
    if (inCodeStep()) {
        return QStringLiteral("Verify and sign in");
    }
    return m_passwordMode ? QStringLiteral("Sign in") : QStringLiteral("Send sign-in code");
}

// Only requesting a code depends on the configuration; password sign-in and code entry stay
// available while it loads or after it failed. An absent "email" entry still allows the request,
// an explicit false blocks it.
bool SignInForm::submitEnabled() const
{
    if (m_busy) {
        return false;
    }
    if (m_passwordMode || inCodeStep()) {
        return true;
    }
    if (m_configLoading || m_configError) {
        return false;
    }
    return !isFalse(m_config, "email");
}

QString SignInForm::resendLabel() const
{
    if (m_resendSeconds < 1) {
        return QStringLiteral("Send a new code");
    }
    return QStringLiteral("Resend in %1s").arg(m_resendSeconds);
}

bool SignInForm::resendEnabled() const
{
    return !m_busy && m_resendSeconds == 0;
}

bool SignInForm::offersModeSwitch() const
{
    if (inCodeStep()) {
        return false;
    }
    // In password mode the switch would lead to email codes, so it needs "email" to be exactly
    // true once a configuration is there. Before that it stays offered.
    return !(m_passwordMode && m_config && !isTrue(m_config, "email"));
}

QString SignInForm::modeSwitchLabel() const
{
    return m_passwordMode ? QStringLiteral("Use an email code") : QStringLiteral("Use password");
}

bool SignInForm::emailCodesUnavailable() const
{
    return !m_configLoading && !m_configError && isFalse(m_config, "email");
}

bool SignInForm::socialEnabled(const QString& provider) const
{
    return !m_busy && !m_configLoading && isTrue(m_config, provider.toLatin1().constData());
}

QString SignInForm::signInMethodsNote() const
{
    if (m_configLoading) {
        return QString::fromUtf16(u"Checking sign-in methods…");
    }
    if (m_configError) {
        return QStringLiteral("Could not check sign-in methods.");
    }
    if (!m_config) {
        return {};
    }
    // With both entries false, as fetchSignInConfigTask sets them, this gives "Apple and Google
    // sign-in is currently unavailable."
    QStringList unavailable;
    if (!isTrue(m_config, "apple")) {
        unavailable.append(QStringLiteral("Apple"));
    }
    if (!isTrue(m_config, "google")) {
        unavailable.append(QStringLiteral("Google"));
    }
    if (unavailable.isEmpty()) {
        return {};
    }
    return unavailable.join(QStringLiteral(" and ")) + QStringLiteral(" sign-in is currently unavailable.");
}

// Checks only what the current step shows: the code alone in the code step, otherwise the email,
// plus the password in password mode. Outside password mode the password error is cleared.
bool SignInForm::validate()
{
    if (inCodeStep()) {
        m_codeError = signInCodeError(m_code);
        emit changed();
        return !m_codeError;
    }
    m_emailError = signInEmailError(m_email);
    m_passwordError = m_passwordMode ? signInPasswordError(m_password) : std::nullopt;
    emit changed();
    return !m_emailError && !m_passwordError;
}

void SignInForm::submit()
{
    if (isSignedIn()) {
        emit closeRequested(true);
        return;
    }
    // submitEnabled() comes first so that a refused submit, for instance while busy, leaves the
    // field errors untouched.
    if (!submitEnabled() || !validate()) {
        return;
    }
    runAction([this] {
        return signInWithEnteredCredentials();
    });
}

void SignInForm::resend()
{
    if (!resendEnabled()) {
        return;
    }
    // Until the new answer arrives the old challenge stays in place, so a failed resend leaves the
    // form in its code step.
    runAction([this] {
        return sendSignInCode();
    });
}

void SignInForm::startSocialSignIn(const QString& provider)
{
    if (!socialEnabled(provider)) {
        return;
    }
    QPointer<SignInForm> self(this);
    runAction([self, provider] {
        // A result of false leaves the form as it was, without an error. The chained future goes
        // back to runAction, which stays busy until this continuation has run.
        return self->m_client.startSocialSignIn(provider).then(self.data(), [self](bool completed) {
            if (completed && self) {
                self->finishSignIn();
            }
        });
    });
}

// Returns to the first step by dropping the challenge. The email and the loaded configuration
// survive, and without an argument the current mode does too.
void SignInForm::resetForm(std::optional<bool> passwordMode)
{
    stopResendTimer();
    m_emailError.reset();
    m_passwordError.reset();
    m_codeError.reset();
    if (passwordMode) {
        m_passwordMode = *passwordMode;
    }
    m_challengeId.reset();
    m_resendSeconds = 0;
    m_code.clear();
    m_password.clear();
    m_passwordVisible = false;
    m_actionError.reset();
    m_infoText.reset();
    emit changed();
}

namespace {

// The strings are taken by value so that they live in the coroutine frame across the wait,
// unaffected by further typing. Outside password mode the challenge must be set, because it is
// dereferenced unchecked; signInWithEnteredCredentials ensures that. If the awaited call throws,
// finish is skipped.
Task<void> signInTask(SignInForm* form,
                      store::AccountClient* client,
                      bool passwordMode,
                      std::optional<QString> challenge,
                      QString email,
                      QString secret,
                      std::function<void()> finish)
{
    Q_UNUSED(form);
    if (passwordMode) {
        auto awaited = client->signInWithPassword(email, secret);
        co_await awaited;
    } else {
        auto awaited = client->verifyEmailCode(*challenge, secret);
        co_await awaited;
    }
    finish();
}

Task<void> sendCodeTask(SignInForm* form,
                        store::AccountClient* client,
                        QString email,
                        std::function<void(const core::Json&)> apply)
{
    Q_UNUSED(form);
    auto awaited = client->startEmailSignIn(email);
    const core::Json answer = co_await awaited;
    apply(answer);
}

Task<void> configTask(SignInForm* form, store::AccountClient* client, std::function<void(const core::Json&)> apply)
{
    Q_UNUSED(form);
    auto awaited = fetchSignInConfig(*client);
    const core::Json config = co_await awaited;
    apply(config);
}

Task<void> profileTask(SignInForm* form,
                       store::AccountClient* client,
                       std::function<void(const store::AccountProfile&)> apply)
{
    Q_UNUSED(form);
    auto awaited = client->fetchProfile();
    const store::AccountProfile profile = co_await awaited;
    apply(profile);
}

} // namespace

// The same submit serves both steps of the code sign-in: without a challenge it requests a code,
// with one it verifies the typed code.
QFuture<void> SignInForm::signInWithEnteredCredentials()
{
    if (!m_passwordMode && !m_challengeId) {
        return sendSignInCode();
    }
    const QString secret = m_passwordMode ? m_password : m_code;
    return signInTask(this, &m_client, m_passwordMode, m_challengeId, m_email, secret, [this] {
               finishSignIn();
           })
        .future();
}

QFuture<void> SignInForm::sendSignInCode()
{
    return sendCodeTask(this,
                        &m_client,
                        m_email,
                        [this](const core::Json& answer) {
                            // Assigning a QString always fills the optional, so the form enters
                            // the code step even when the answer carries no usable id.
                            m_challengeId = answer.contains("challengeId") && answer["challengeId"].is_string()
                                ? core::toQString(answer["challengeId"].get<std::string>())
                                : QString();
                            // On a resend this drops digits typed for the previous challenge.
                            m_code.clear();
                            m_codeError.reset();
                            const int seconds = answer.contains("resendAfter") && answer["resendAfter"].is_number_integer()
                                ? static_cast<int>(answer["resendAfter"].get<qint64>())
                                : 0;
                            // A missing or negative delay becomes 0, which enables resending at
                            // once, as resendEnabled() compares with exactly 0.
                            m_resendSeconds = std::max(0, seconds);
                            m_resendTimer->stop();
                            m_resendTimer->start(std::chrono::seconds(1), [this] {
                                onResendTick();
                            });
                            emit changed();
                        })
        .future();
}

// From 30, twenty-nine ticks count down to 1 and the thirtieth stops the ticker and sets 0.
// Starting at 0, the first tick just stops it.
void SignInForm::onResendTick()
{
    if (m_resendSeconds > 1) {
        --m_resendSeconds;
    } else {
        m_resendTimer->stop();
        m_resendSeconds = 0;
    }
    emit changed();
}

void SignInForm::stopResendTimer()
{
    m_resendTimer->stop();
}

// Runs one operation at a time and drops a call made while another is running. The outcome arrives
// on the form's thread, and only while the form lives, because it is the context of the
// continuations.
void SignInForm::runAction(std::function<QFuture<void>()> operation)
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    m_actionError.reset();
    m_infoText.reset();
    emit changed();

    QFuture<void> running;
    try {
        running = operation();
    } catch (...) {
        // A throw before any future exists is turned into a failed one, so both kinds of failure
        // end in the handler below.
        running = store::failedFuture<void>(core::Error(store::userErrorMessage(std::current_exception())));
    }
    QPointer<SignInForm> self(this);
    running
        .then(this,
              [self](QFuture<void> done) {
                  try {
                      done.waitForFinished();
                  } catch (...) {
                      self->m_actionError = store::userErrorMessage(std::current_exception());
                  }
                  self->m_busy = false;
                  // Once signed in, the form that displays m_actionError is no longer shown, so
                  // the sentence is also sent as a message.
                  if (self->isSignedIn() && self->m_actionError) {
                      emit self->message(*self->m_actionError);
                  }
                  emit self->changed();
              })
        .onCanceled(this, [self] {
            // Cancellation skips the handler above, so the busy flag is cleared here too, without
            // recording an error.
            self->m_busy = false;
            emit self->changed();
        });
}

// Runs inside the operation, so m_busy is still set here; runAction clears it afterwards. Secrets
// and the challenge are dropped before the synchronization starts and before listeners are told.
void SignInForm::finishSignIn()
{
    m_password.clear();
    m_code.clear();
    m_challengeId.reset();
    stopResendTimer();
    m_resendSeconds = 0;
    m_infoText = QStringLiteral("Signed in successfully.");
    if (m_options.startSynchronization) {
        m_options.startSynchronization();
    }
    emit changed();
    if (m_options.returnAfterSignIn) {
        emit closeRequested(true);
    } else {
        loadProfile();
    }
}

QFuture<void> SignInForm::loadConfiguration()
{
    m_configLoading = true;
    m_configError.reset();
    emit changed();
    QPointer<SignInForm> self(this);
    QFuture<void> load = configTask(this, &m_client, [this](const core::Json& config) {
                             m_config = config;
                             // An ongoing code step is left alone: in password mode
                             // signInWithEnteredCredentials would send the password instead of the
                             // typed code.
                             if (isFalse(m_config, "email") && !m_challengeId) {
                                 m_passwordMode = true;
                             }
                         }).future();
    return load
        .then(this,
              [self](QFuture<void> done) {
                  try {
                      done.waitForFinished();
                  } catch (...) {
                      self->m_configError = store::userErrorMessage(std::current_exception());
                  }
                  self->m_configLoading = false;
                  emit self->changed();
              })
        .onCanceled(this, [] {});
}

QFuture<void> SignInForm::loadProfile()
{
    // Numbers each load so that only the latest may write its result. If load 1 is still waiting
    // when load 2 starts, the counter is 2, and the late answer or error of load 1 is ignored.
    const qint64 generation = ++m_profileGeneration;
    m_profileLoading = true;
    m_profileError.reset();
    emit changed();
    QPointer<SignInForm> self(this);
    QFuture<void> load = profileTask(this, &m_client, [this, generation](const store::AccountProfile& profile) {
                             if (generation != m_profileGeneration || !isSignedIn()) {
                                 return;
                             }
                             m_displayName = profile.displayName;
                             m_city = profile.city;
                             m_profile = profile;
                         }).future();
    return load
        .then(this,
              [self, generation](QFuture<void> done) {
                  try {
                      done.waitForFinished();
                  } catch (...) {
                      if (generation == self->m_profileGeneration) {
                          self->m_profileError = store::userErrorMessage(std::current_exception());
                      }
                  }
                  if (generation == self->m_profileGeneration) {
                      self->m_profileLoading = false;
                  }
                  emit self->changed();
              })
        .onCanceled(this, [] {});
}

// Signing out raises the generation, so a profile still on its way cannot reappear. That outdated
// load no longer clears m_profileLoading either, which is why it is reset here. The typed email is
// kept for the next sign-in.
void SignInForm::onSessionChanged()
{
    if (!isSignedIn()) {
        ++m_profileGeneration;
        m_profile.reset();
        m_profileLoading = false;
        m_displayName.clear();
        m_city.clear();
        m_password.clear();
        m_passwordVisible = false;
    }
    emit changed();
}

} // namespace bv::shell::account
