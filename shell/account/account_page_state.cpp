/*
 * Drives the account page: sign-in by email code, password or provider, then the profile, password
 * change and sign-out. User actions validate their fields, then hand a coroutine to
 * runAccountAction, which holds m_busy until the answer and turns a failure into m_errorText. The
 * two loads, sign-in methods and profile, bypass that guard and keep flags and error texts of
 * their own. Results land in members and are announced by changed(). The end of the session,
 * reported through onSessionChanged, wipes the profile data and raises m_profileGeneration, so
 * that a late profile answer is dropped.
 */
#include "shell/account/account_page_state.h"

#include "shell/account/form_widgets.h"

#include "core/errors.h"
#include "shell/kit/validators.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/service_client.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <limits>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::shell::account {
namespace {

using store::Task;

// The coroutine keeps just the pointer, so the client must outlive the returned task.
Task<core::Json> fetchSignInConfigTask(store::AccountClient* client)
{
    auto awaited = client->callAuth(QStringLiteral("config"), std::nullopt);
    core::Json answer = co_await awaited;
    // An answer that is not an object counts as an empty one, so the key lookups and assignments
    // below always work on an object.
    if (!answer.is_object()) {
        answer = core::Json::object();
    }
    // Afterwards both provider keys exist. Without a sign-in browser, {"email": true, "apple":
    // true} becomes email true, apple false, google false. The "email" key is left as sent, so it
    // may still be missing.
    for (const char* provider : {"apple", "google"}) {
        if (!client->hasSignInBrowser() || !answer.contains(provider)) {
            answer[provider] = false;
        }
    }
    co_return answer;
}

// The entry of the configuration, exactly true or exactly false.
bool isTrue(const core::Json& config, const char* key)
{
    return config.is_object() && config.contains(key) && config[key].is_boolean() && config[key].get<bool>();
}

// Not the negation of isTrue: a missing key or a value that is not a boolean makes both return
// false. Callers choose by what the unknown case should mean: email codes stay on unless isFalse,
// providers stay off unless isTrue.
bool isFalse(const core::Json& config, const char* key)
{
    return config.is_object() && config.contains(key) && config[key].is_boolean() && !config[key].get<bool>();
}

// Any name other than "apple" yields "Google", so pass one of the two known providers.
QString providerDisplayName(const QString& provider)
{
    return provider == u"apple" ? QStringLiteral("Apple") : QStringLiteral("Google");
}

} // namespace

std::optional<QString> serviceAddressNote(const QString& baseUrl, const QString& builtInAddress)
{
    // An address that normalizeServiceBaseUrl rejects with core::Error is used as it stands, so
    // the comparison and the note still work for it. Other exceptions pass through.
    const auto checked = [](const QString& address) {
        try {
            return store::normalizeServiceBaseUrl(address);
        } catch (const core::Error&) {
            return address;
        }
    };
    if (checked(baseUrl) == checked(builtInAddress)) {
        return std::nullopt;
    }
    return QStringLiteral("Using the service at %1 instead of the built-in one.").arg(checked(baseUrl));
}

QFuture<core::Json> fetchSignInConfig(store::AccountClient& client)
{
    return fetchSignInConfigTask(&client).future();
}

std::optional<QString> signInEmailError(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("Enter a valid email address.");
    }
    return kit::validateEmailAddress(text);
}

std::optional<QString> signInCodeError(const QString& text)
{
    // Built once and reused. [0-9] admits ASCII digits alone, and the anchors refuse longer input:
    // " 123456 " passes after trimming, "12345" and "1234567" do not.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    if (pattern.match(text.trimmed()).hasMatch()) {
        return std::nullopt;
    }
    return QStringLiteral("Enter the six-digit code.");
}

std::optional<QString> signInPasswordError(const QString& text)
{
    if (text.isEmpty()) {
        return QStringLiteral("Required");
    }
    return std::nullopt;
}

std::optional<QString> profileTextError(const QString& text)
{
    return kit::validateText(text, 100);
}

std::optional<QString> currentPasswordError(const QString& text)
{
    if (text.isEmpty()) {
        return QStringLiteral("Enter your current password.");
    }
    return std::nullopt;
}

std::optional<QString> newPasswordError(const QString& text)
{
    // The two limits use different units: size() counts UTF-16 code units, the upper limit counts
    // UTF-8 bytes. Thirty-seven times "é" is 37 units but 74 bytes, so it is refused as too long;
    // thirty-six times gives 72 bytes and passes.
    if (text.size() < 12) {
        return QStringLiteral("Use at least 12 characters.");
    }
    if (text.toUtf8().size() > 72) {
        return QStringLiteral("This password is too long. Use fewer characters.");
    }
    return std::nullopt;
}

std::optional<QString> confirmPasswordError(const QString& newPassword, const QString& confirmation)
{
    if (confirmation != newPassword) {
        return QStringLiteral("Passwords do not match.");
    }
    return std::nullopt;
}

// The initializers rely on the member order in the class: m_options is filled before its ticker
// factory is called, and m_session is bound before its user name prefills the email field.
AccountPageState::AccountPageState(store::AccountClient& client, Options options, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_session(client.session())
    , m_options(std::move(options))
    , m_resendTimer(m_options.tickers())
    , m_email(m_session.userName())
{
    connect(&m_session, &store::AccountSession::changed, this, &AccountPageState::onSessionChanged);
}

AccountPageState::~AccountPageState()
{
    // The tick callback captures this, so ticking ends before the members are torn down.
    m_resendTimer->stop();
}

// Both loads are started without waiting for either. Their futures are dropped because the
// outcome, failure included, is stored in members and announced by changed().
void AccountPageState::start()
{
    loadSignInMethods();
    if (isSignedIn()) {
        loadProfile();
    }
}

bool AccountPageState::isSignedIn() const
{
    return m_session.isSignedIn();
}

bool AccountPageState::sessionExpired() const
{
    return m_session.sessionExpired();
}

void AccountPageState::toggleShowPassword()
{
    m_showPassword = !m_showPassword;
    emit changed();
}

// ---- the sign-in flow -------------------------------------------------------------------------

void AccountPageState::setEmail(const QString& text)
{
    // Setting the same text emits nothing, so a widget that writes its text back on changed() does
    // not start a loop. The other text setters follow the same rule.
    if (text != m_email) {
        m_email = text;
        m_emailError.reset();
        emit changed();
    }
}

void AccountPageState::setPassword(const QString& text)
{
    if (text != m_password) {
        m_password = text;
        m_passwordError.reset();
        emit changed();
    }
}

void AccountPageState::setCode(const QString& text)
{
    if (text != m_code) {
        m_code = text;
        // Checked on each change, so "12" shows the error at once; an emptied field shows none
        // until the form is submitted.
        m_codeError = text.isEmpty() ? std::nullopt : signInCodeError(text);
        emit changed();
    }
}

void AccountPageState::validateEmailField()
{
    m_emailError = signInEmailError(m_email);
    emit changed();
}

void AccountPageState::validatePasswordField()
{
    m_passwordError = signInPasswordError(m_password);
    emit changed();
}

std::optional<QString> AccountPageState::serviceAddressNote() const
{
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return account::serviceAddressNote(m_session.baseUrl(), store::builtInServiceUrl());
}

QString AccountPageState::title() const
{
    return inCodeStep() ? QStringLiteral("Check your email") : QStringLiteral("Sign in");
}

QString AccountPageState::submitLabel() const
{
    if (m_busy) {
        return QString::fromUtf16(u"Please wait…");
    }
    if (inCodeStep()) {
        return QStringLiteral("Verify and sign in");
    }
    return m_passwordMode ? QStringLiteral("Sign in") : QStringLiteral("Send sign-in code");
}

bool AccountPageState::submitEnabled() const
{
    if (m_busy) {
        return false;
    }
    // Password sign-in and code verification do not depend on the configuration. Sending a code
    // does: it waits for a finished, successful check and is refused on an explicit "email":
    // false, while a missing key allows it.
    if (m_passwordMode || inCodeStep()) {
        return true;
    }
    return !m_checkingMethods && !m_methodsError && !isFalse(m_signInMethods, "email");
}

QString AccountPageState::resendLabel() const
{
    if (m_resendSeconds >= 1) {
        return QStringLiteral("Resend in %1s").arg(m_resendSeconds);
    }
    return QStringLiteral("Send a new code");
}

bool AccountPageState::resendEnabled() const
{
    return !m_busy && m_resendSeconds <= 0;
}

bool AccountPageState::offersModeSwitch() const
{
    // Only an explicit false turns e-mail codes off: a configuration without the key, or one not
    // read yet, keeps the way back from password mode.
    return !inCodeStep() && (!m_passwordMode || !isFalse(m_signInMethods, "email"));
}

QString AccountPageState::modeSwitchLabel() const
{
    return m_passwordMode ? QStringLiteral("Use an email code") : QStringLiteral("Use password");
}

bool AccountPageState::emailCodesUnavailable() const
{
    return isFalse(m_signInMethods, "email");
}

bool AccountPageState::providerAvailable(const QString& provider) const
{
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the call.
    return isTrue(m_signInMethods, provider.toLatin1().constData());
}

bool AccountPageState::providerButtonEnabled(const QString& provider) const
{
    return !m_busy && !m_checkingMethods && providerAvailable(provider);
}

// The checks run from least to most known: while checking or after a failure the stored
// configuration may be stale, so no provider is named. With both providers off the text starts
// "Apple and Google sign-in"; with Google alone off, "Google sign-in".
QString AccountPageState::signInMethodsNotice() const
{
    if (m_checkingMethods) {
        return QString::fromUtf16(u"Checking sign-in methods…");
    }
    if (m_methodsError) {
        return QStringLiteral("Could not check sign-in methods.");
    }
    QStringList unavailable;
    for (const char* provider : {"apple", "google"}) {
        if (!isTrue(m_signInMethods, provider)) {
            unavailable.append(providerDisplayName(QString::fromLatin1(provider)));
        }
    }
    if (unavailable.isEmpty()) {
        return {};
    }
    return unavailable.join(QStringLiteral(" and ")) + QStringLiteral(" sign-in is currently unavailable.");
}

bool AccountPageState::validateSignInForm()
{
    // The code step checks nothing but the code, since the email was already used to request it.
    if (inCodeStep()) {
        m_codeError = signInCodeError(m_code);
        emit changed();
        return !m_codeError;
    }
    m_emailError = signInEmailError(m_email);
    // Outside password mode this also removes an error left over from an earlier check.
    m_passwordError = m_passwordMode ? signInPasswordError(m_password) : std::nullopt;
    emit changed();
    return !m_emailError && !m_passwordError;
}

void AccountPageState::submit()
{
    // Once signed in, submitting means leaving the page with a positive result; no request is
    // sent.
    if (isSignedIn()) {
        emit closeRequested(true);
        return;
    }
    // Availability is tested first, so a disabled form returns without marking its fields.
    if (!submitEnabled() || !validateSignInForm()) {
        return;
    }
    // Email mode without a challenge is the first step and requests a code. Past this block there
    // is either password mode or a challenge, which signInRequest relies on when it dereferences
    // the challenge.
    if (!m_passwordMode && !m_challengeId) {
        const QString email = m_email;
        runAccountAction([this, email] {
            return sendSignInCode(email).future();
        });
        return;
    }
    // The values are copied now, so edits made while the request runs do not alter what is sent.
    const bool passwordMode = m_passwordMode;
    const std::optional<QString> challenge = m_challengeId;
    const QString email = m_email;
    const QString secret = m_passwordMode ? m_password : m_code;
    runAccountAction([this, passwordMode, challenge, email, secret] {
        return signInRequest(passwordMode, challenge, email, secret).future();
    });
}

void AccountPageState::resend()
{
    if (!resendEnabled()) {
        return;
    }
    const QString email = m_email;
    runAccountAction([this, email] {
        return sendSignInCode(email).future();
    });
}

void AccountPageState::startProviderSignIn(const QString& provider)
{
    if (!providerButtonEnabled(provider)) {
        return;
    }
    runAccountAction([this, provider] {
        return providerSignIn(provider).future();
    });
}

// Returns the form to its first step, keeping the email and, without an argument, the mode. The
// challenge, code, password and countdown go together, as they belong to the abandoned step. A
// request already running is not cancelled and m_busy is untouched.
void AccountPageState::resetSignInStep(std::optional<bool> passwordMode)
{
    m_resendTimer->stop();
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
    m_showPassword = false;
    m_errorText.reset();
    m_noticeText.reset();
    emit changed();
}

// The arguments are taken by value so that the coroutine frame owns them across the co_await;
// references could outlive what they refer to. challenge must hold a value unless passwordMode is
// set.
Task<void> AccountPageState::signInRequest(bool passwordMode,
                                           std::optional<QString> challenge,
                                           QString email,
                                           QString secret)
{
    if (passwordMode) {
        auto awaited = m_client.signInWithPassword(email, secret);
        co_await awaited;
    } else {
        auto awaited = m_client.verifyEmailCode(*challenge, secret);
        co_await awaited;
    }
    finishSignIn();
}

// Serves both the first request and a resend. Each success replaces the challenge and empties the
// code field, since a typed code belonged to the previous challenge.
Task<void> AccountPageState::sendSignInCode(QString email)
{
    auto awaited = m_client.startEmailSignIn(email);
    const core::Json answer = co_await awaited;
    // A missing or mistyped key fails the request like any other error.
    const QString challenge = core::readString(answer, "challengeId");
    // Both keys are read before any member is changed, so a malformed answer leaves the previous
    // challenge and countdown as they were.
    const qint64 seconds = core::readInt(answer, "resendAfter");
    m_challengeId = challenge;
    m_code.clear();
    m_codeError.reset();
    // Clamped as 64-bit before the cast, so a huge value cannot overflow int: 100000 becomes
    // 86400, one day. Zero or a negative value enables resending as soon as the request ends, and
    // the first tick then sets 0 and stops.
    m_resendSeconds = static_cast<int>(std::clamp<qint64>(seconds, std::numeric_limits<int>::min(), 24 * 3600));
    // A resend may find the ticker in use, so it is stopped before it starts with the new
    // callback.
    m_resendTimer->stop();
    m_resendTimer->start(std::chrono::seconds(1), [this] {
        onResendTick();
    });
    emit changed();
}

Task<void> AccountPageState::providerSignIn(QString provider)
{
    auto awaited = m_client.startSocialSignIn(provider, false);
    const bool completed = co_await awaited;
    // False ends the action quietly: no error is set and the form stays as it was.
    if (completed) {
        finishSignIn();
    }
}

void AccountPageState::onResendTick()
{
    // Stops on the step from 1 to 0, so a countdown from 30 takes 30 ticks and leaves no ticker
    // running at zero.
    if (m_resendSeconds <= 1) {
        m_resendTimer->stop();
        m_resendSeconds = 0;
    } else {
        --m_resendSeconds;
    }
    emit changed();
}

// A call made while another action runs is dropped, not queued. The operation is passed as a
// function rather than a future so that m_busy is set and the old texts are cleared before its
// request begins.
void AccountPageState::runAccountAction(std::function<QFuture<void>()> operation)
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    m_errorText.reset();
    m_noticeText.reset();
    emit changed();

    runForUserError(this, operation, [this](const std::optional<QString>& error) {
        // The error is stored and m_busy released before any signal goes out, so listeners read
        // the final state and may start the next action. While signed in the failure is also sent
        // as a message.
        m_errorText = error;
        m_busy = false;
        if (isSignedIn() && m_errorText) {
            emit message(*m_errorText);
        }
        emit changed();
    });
}

// Common end of password, code and provider sign-in. It runs inside the action, so m_busy is still
// set here, and the profile load works because it does not go through runAccountAction.
void AccountPageState::finishSignIn()
{
    clearPasswordFields();
    // clearPasswordFields covers the change-password form alone, so the sign-in password is
    // cleared separately.
    m_password.clear();
    m_code.clear();
    m_challengeId.reset();
    m_resendTimer->stop();
    m_resendSeconds = 0;
    m_noticeText = QString::fromUtf16(SignedInNotice);
    // An empty std::function throws when called, so the callback is optional through this test.
    if (m_options.startSynchronization) {
        m_options.startSynchronization();
    }
    emit changed();
    if (m_options.returnAfterSignIn) {
        emit closeRequested(true);
    } else {
        loadProfile(true);
    }
}

QFuture<void> AccountPageState::loadSignInMethods()
{
    m_checkingMethods = true;
    m_methodsError.reset();
    emit changed();
    return loadSignInMethodsSteps().future();
}

// A failure ends up in m_methodsError instead of the returned future, and the configuration read
// earlier stays in place.
Task<void> AccountPageState::loadSignInMethodsSteps()
{
    try {
        auto awaited = fetchSignInConfig(m_client);
        const core::Json config = co_await awaited;
        m_signInMethods = config;
        // With email codes off the form moves to password mode, unless a code has already been
        // sent: that challenge can still be completed.
        if (isFalse(m_signInMethods, "email") && !m_challengeId) {
            m_passwordMode = true;
        }
    } catch (...) {
        m_methodsError = store::userErrorMessage(std::current_exception());
    }
    m_checkingMethods = false;
    emit changed();
}

// ---- the profile view ---------------------------------------------------------------------------

QFuture<void> AccountPageState::loadProfile(bool resetFields)
{
    // Each load takes a new number and thereby outdates those before it. If load 1 is still
    // waiting when load 2 starts, the counter is 2 and the answer to load 1 no longer matches.
    const qint64 generation = ++m_profileGeneration;
    m_profileLoading = true;
    m_profileError.reset();
    emit changed();
    return loadProfileSteps(generation, resetFields).future();
}

Task<void> AccountPageState::loadProfileSteps(qint64 generation, bool resetFields)
{
    std::optional<QString> failure;
    try {
        auto awaited = m_client.fetchProfile();
        const store::AccountProfile loaded = co_await awaited;
        if (generation == m_profileGeneration && isSignedIn()) {
            // Tested before m_profile is assigned below, as this is how the first profile is
            // recognised. On a later load without resetFields, text being edited survives while
            // the stored profile is renewed.
            if (!m_profile || resetFields) {
                m_displayName = loaded.displayName;
                m_city = loaded.city;
                m_displayNameError.reset();
                m_cityError.reset();
            }
            m_profile = loaded;
        }
    } catch (...) {
        failure = store::userErrorMessage(std::current_exception());
    }
    // A load overtaken by a newer one, or by the end of the session, changes nothing.
    if (generation == m_profileGeneration) {
        // A failed load reports its error but keeps the profile loaded before.
        if (failure) {
            m_profileError = failure;
        }
        m_profileLoading = false;
        emit changed();
    }
}

void AccountPageState::setDisplayName(const QString& text)
{
    if (text == m_displayName) {
        return;
    }
    m_displayName = text;
    m_displayNameError.reset();
    // An edit makes "Profile saved." outdated, so that notice goes; other notices stay. An empty
    // optional compares unequal to any string.
    if (m_noticeText == QString::fromUtf16(ProfileSavedNotice)) {
        m_noticeText.reset();
    }
    emit changed();
}

void AccountPageState::setCity(const QString& text)
{
    if (text == m_city) {
        return;
    }
    m_city = text;
    m_cityError.reset();
    if (m_noticeText == QString::fromUtf16(ProfileSavedNotice)) {
        m_noticeText.reset();
    }
    emit changed();
}

void AccountPageState::validateDisplayNameField()
{
    m_displayNameError = profileTextError(m_displayName);
    emit changed();
}

void AccountPageState::validateCityField()
{
    m_cityError = profileTextError(m_city);
    emit changed();
}

bool AccountPageState::isProfileDirty() const
{
    // The edited text is trimmed as it would be for saving: "Ann " against a stored "Ann" is not a
    // change.
    return m_profile
        && (m_displayName.trimmed() != m_profile->displayName || m_city.trimmed() != m_profile->city);
}

void AccountPageState::saveProfile()
{
    // Both fields are checked before m_busy is considered, so errors show even when the save
    // cannot start.
    m_displayNameError = profileTextError(m_displayName);
    m_cityError = profileTextError(m_city);
    emit changed();
    if (m_displayNameError || m_cityError || m_busy) {
        return;
    }
    const QString name = m_displayName.trimmed();
    const QString city = m_city.trimmed();
    runAccountAction([this, name, city] {
        return saveProfileSteps(name, city).future();
    });
}

Task<void> AccountPageState::saveProfileSteps(QString name, QString city)
{
    auto awaited = m_client.updateProfile(name, city);
    const store::AccountProfile saved = co_await awaited;
    // The session may have ended during the wait; applying the answer then would bring back data
    // that onSessionChanged has cleared. Otherwise the fields take the values the service
    // returned, which leaves the form not dirty.
    if (isSignedIn()) {
        m_profile = saved;
        m_displayName = saved.displayName;
        m_city = saved.city;
        m_noticeText = QString::fromUtf16(ProfileSavedNotice);
        emit changed();
    }
}

void AccountPageState::discardProfileChanges()
{
    m_displayNameError.reset();
    m_cityError.reset();
    // Without a loaded profile there is nothing to return to, so the texts stay and just the
    // errors and notices go.
    if (m_profile) {
        m_displayName = m_profile->displayName;
        m_city = m_profile->city;
    }
    m_noticeText.reset();
    m_errorText.reset();
    emit changed();
}

void AccountPageState::openPasswordForm()
{
    m_passwordFormOpen = true;
    emit changed();
}

// Emits nothing itself; each caller emits changed() once its other updates are done.
void AccountPageState::clearPasswordFields()
{
    m_currentPassword.clear();
    m_newPassword.clear();
    m_confirmPassword.clear();
    m_currentPasswordError.reset();
    m_newPasswordError.reset();
    m_confirmPasswordError.reset();
}

void AccountPageState::cancelPasswordForm()
{
    m_passwordFormOpen = false;
    m_password.clear();
    clearPasswordFields();
    emit changed();
}

void AccountPageState::setCurrentPassword(const QString& text)
{
    if (text != m_currentPassword) {
        m_currentPassword = text;
        m_currentPasswordError.reset();
        emit changed();
    }
}

void AccountPageState::setNewPassword(const QString& text)
{
    if (text != m_newPassword) {
        m_newPassword = text;
        m_newPasswordError.reset();
        emit changed();
    }
}

void AccountPageState::setConfirmPassword(const QString& text)
{
    if (text != m_confirmPassword) {
        m_confirmPassword = text;
        m_confirmPasswordError.reset();
        emit changed();
    }
}

void AccountPageState::validatePasswordFormField(PasswordField field)
{
    switch (field) {
    case PasswordField::current:
        // The qualifier selects the free check function; the accessor of the same name would hide
        // it.
        m_currentPasswordError = account::currentPasswordError(m_currentPassword);
        break;
    case PasswordField::replacement:
        m_newPasswordError = account::newPasswordError(m_newPassword);
        break;
    case PasswordField::confirmation:
        m_confirmPasswordError = account::confirmPasswordError(m_newPassword, m_confirmPassword);
        break;
    }
    emit changed();
}

void AccountPageState::savePassword()
{
    // Without a profile it is unknown whether the account has a password, and so whether the
    // current one must be asked for.
    if (m_busy || !m_profile) {
        return;
    }
    // The current password is asked for only when the account has one.
    m_currentPasswordError = m_profile->hasPassword ? account::currentPasswordError(m_currentPassword) : std::nullopt;
    m_newPasswordError = account::newPasswordError(m_newPassword);
    m_confirmPasswordError = account::confirmPasswordError(m_newPassword, m_confirmPassword);
    emit changed();
    if (m_currentPasswordError || m_newPasswordError || m_confirmPasswordError) {
        return;
    }
    // An account without a password sends an empty current password, whatever the field holds.
    const QString current = m_profile->hasPassword ? m_currentPassword : QString();
    const QString replacement = m_newPassword;
    runAccountAction([this, current, replacement] {
        return savePasswordSteps(current, replacement).future();
    });
}

Task<void> AccountPageState::savePasswordSteps(QString current, QString replacement)
{
    auto awaited = m_client.changePassword(current, replacement);
    co_await awaited;
    // Reached after success alone: a failed change throws at the co_await, leaving the form open
    // with its entries.
    m_password.clear();
    clearPasswordFields();
    m_passwordFormOpen = false;
    m_noticeText = QString::fromUtf16(PasswordSavedNotice);
    emit changed();
    // The reload refreshes hasPassword, which a first password changes, and passes false to keep
    // unsaved name and city edits. It is not awaited, so the action ends without it.
    loadProfile(false);
}

bool AccountPageState::isProviderConnected(const QString& provider) const
{
    return m_profile && m_profile->providers.contains(provider);
}

QString AccountPageState::providerStatus(const QString& provider) const
{
    if (!m_profile) {
        return QStringLiteral("Status unavailable");
    }
    return isProviderConnected(provider) ? QStringLiteral("Connected") : QStringLiteral("Not connected");
}

bool AccountPageState::connectEnabled(const QString& provider) const
{
    // Unlike providerButtonEnabled, this ignores a running check of the sign-in methods and goes
    // by the configuration last read.
    return !m_busy && providerAvailable(provider);
}

void AccountPageState::connectProvider(const QString& provider)
{
    if (!connectEnabled(provider)) {
        return;
    }
    runAccountAction([this, provider] {
        return connectProviderSteps(provider).future();
    });
}

Task<void> AccountPageState::connectProviderSteps(QString provider)
{
    auto awaited = m_client.startSocialSignIn(provider, true);
    const bool completed = co_await awaited;
    if (!completed) {
        co_return;
    }
    auto reloaded = loadProfile(false);
    // Awaited so that the notice appears after the refreshed connection status. A failed reload is
    // kept in m_profileError and does not throw, so the notice still follows.
    co_await reloaded;
    m_noticeText = providerDisplayName(provider) + QStringLiteral(" connected.");
    emit changed();
}

void AccountPageState::signOut()
{
    runAccountAction([this] {
        return signOutSteps().future();
    });
}

// Sets just the notice and drops the challenge; the profile and form data are cleared in
// onSessionChanged. If the request fails, none of this runs and runAccountAction reports the
// error.
Task<void> AccountPageState::signOutSteps()
{
    auto awaited = m_client.signOut();
    co_await awaited;
    m_challengeId.reset();
    m_noticeText = QString::fromUtf16(SignedOutNotice);
    emit changed();
}

void AccountPageState::onAccountDeleted()
{
    m_profile.reset();
    m_noticeText = QString::fromUtf16(AccountDeletedNotice);
    emit changed();
}

// Runs on each change of the session, but clears data just when nobody is signed in. A new sign-in
// loads its profile through finishSignIn, not here.
void AccountPageState::onSessionChanged()
{
    if (!isSignedIn()) {
        // The end of the session: a profile load still under way must not apply its answer.
        ++m_profileGeneration;
        m_profile.reset();
        // The outdated load no longer matches the generation and so will not reset this flag;
        // without this line the page would keep showing a load in progress.
        m_profileLoading = false;
        m_passwordFormOpen = false;
        m_displayName.clear();
        m_city.clear();
        m_displayNameError.reset();
        m_cityError.reset();
        m_password.clear();
        clearPasswordFields();
    }
    emit changed();
}

} // namespace bv::shell::account
