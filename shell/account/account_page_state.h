#pragma once

#include "core/json.h"
#include "shell/account/ticker.h"
#include "store/account_services.h"
#include "store/task.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace bv::store {
class AccountClient;
class AccountSession;
} // namespace bv::store

namespace bv::shell::account {

// The account service's sign-in configuration ("auth/config"). Without a sign-in browser the
// client cannot run Apple or Google sign-in, so "apple" and "google" then read false whatever the
// service sent; without those keys they read false too.
QFuture<core::Json> fetchSignInConfig(store::AccountClient& client);

// The field checks of the account page, on the trimmed text unless said otherwise.
// "Enter a valid email address." unless the text looks like an address.
std::optional<QString> signInEmailError(const QString& text);
// "Enter the six-digit code." unless six digits.
std::optional<QString> signInCodeError(const QString& text);
// "Required" for an empty password (not trimmed).
std::optional<QString> signInPasswordError(const QString& text);
// "Use at most 100 characters." for a name or city (not trimmed); empty is allowed.
std::optional<QString> profileTextError(const QString& text);
// "Enter your current password." for an empty one.
std::optional<QString> currentPasswordError(const QString& text);
// "Use at least 12 characters.", or "This password is too long. Use fewer characters." beyond 72
// bytes of UTF-8 (the service's password hash reads no more).
std::optional<QString> newPasswordError(const QString& text);
// "Passwords do not match." unless exactly the new password.
std::optional<QString> confirmPasswordError(const QString& newPassword, const QString& confirmation);

// The line of the account page that names the service this run talks to when it is not the built-in
// one ("Using the service at http://127.0.0.1:8765 instead of the built-in one."), so that nobody
// takes a test service for the real one; none for the built-in service. Both addresses are compared
// checked and without trailing slashes.
std::optional<QString> serviceAddressNote(const QString& baseUrl, const QString& builtInAddress);

// The sentences of the account page's notices.
inline constexpr char16_t SignedInNotice[] = u"Signed in successfully.";
inline constexpr char16_t ProfileSavedNotice[] = u"Profile saved.";
inline constexpr char16_t PasswordSavedNotice[] = u"Password saved.";
inline constexpr char16_t SignedOutNotice[] = u"Signed out. Your work remains on this device.";
inline constexpr char16_t AccountDeletedNotice[] = u"Your account has been deleted.";

// The state and operations of the account page: the sign-in flow while nobody is signed in (email
// code or password, the resend countdown, the providers' availability) and the profile view once
// signed in (personal details, connected accounts, password, sign-out). It lives as long as the
// page; every change that follows an answer happens only while it still exists, and every request
// runs through one guard, so one runs at a time. Widgets read it and refresh on changed().
// Credentials are held only as long as the form needs them and are never logged.
class AccountPageState final : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // Starts a synchronization after a sign-in (not awaited).
        std::function<void()> startSynchronization;
        // On: the page was opened only to sign in and closes itself with true afterwards.
        bool returnAfterSignIn = false;
        TickerFactory tickers = realTickers();
    };

    AccountPageState(store::AccountClient& client, Options options, QObject* parent = nullptr);
    ~AccountPageState() override;

    // Reads the sign-in methods and, when signed in, the profile. Called once the page is shown.
    void start();

    store::AccountSession& session() const { return m_session; }
    // serviceAddressNote of the session's address against the built-in one.
    std::optional<QString> serviceAddressNote() const;
    bool isSignedIn() const;
    bool sessionExpired() const;
    bool busy() const { return m_busy; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::optional<QString>& noticeText() const { return m_noticeText; }
    bool showPassword() const { return m_showPassword; }
    // Flips the visibility of every password field of the page.
    void toggleShowPassword();

    // ---- the sign-in flow

    const QString& email() const { return m_email; }
    const QString& password() const { return m_password; }
    const QString& code() const { return m_code; }
    void setEmail(const QString& text);
    void setPassword(const QString& text);
    // Validated while typing.
    void setCode(const QString& text);
    // The fields' checks when they lose focus.
    void validateEmailField();
    void validatePasswordField();

    bool passwordMode() const { return m_passwordMode; }
    // Set while a code has been sent: the form is in its code step.
    const std::optional<QString>& challengeId() const { return m_challengeId; }
    bool inCodeStep() const { return m_challengeId.has_value(); }
    int resendSeconds() const { return m_resendSeconds; }
    bool checkingMethods() const { return m_checkingMethods; }
    const std::optional<QString>& methodsError() const { return m_methodsError; }
    const core::Json& signInMethods() const { return m_signInMethods; }
    // Field errors of the last validation; cleared when the field changes or the form resets.
    const std::optional<QString>& emailError() const { return m_emailError; }
    const std::optional<QString>& passwordError() const { return m_passwordError; }
    const std::optional<QString>& codeError() const { return m_codeError; }

    QString title() const;
    QString submitLabel() const;
    bool submitEnabled() const;
    // "Send a new code" or "Resend in 30s"; enabled when idle and the countdown is over.
    QString resendLabel() const;
    bool resendEnabled() const;
    // Whether the "Use password" / "Use an email code" switch is offered, and its label.
    bool offersModeSwitch() const;
    QString modeSwitchLabel() const;
    bool emailCodesUnavailable() const;
    // Whether the service offers the provider ("apple", "google") now.
    bool providerAvailable(const QString& provider) const;
    bool providerButtonEnabled(const QString& provider) const;
    // The line about the sign-in methods: checking, failed (offering a retry), the unavailable
    // providers, or nothing.
    QString signInMethodsNotice() const;
    bool signInMethodsNoticeOffersRetry() const { return !m_checkingMethods && m_methodsError.has_value(); }

    void submit();
    // "Change email" (no mode) and the mode switch (the other mode).
    void resetSignInStep(std::optional<bool> passwordMode = std::nullopt);
    void resend();
    void startProviderSignIn(const QString& provider);
    QFuture<void> loadSignInMethods();
    // Validates the fields shown; sets their errors and tells whether all are valid.
    bool validateSignInForm();

    // ---- the profile view

    const std::optional<store::AccountProfile>& profile() const { return m_profile; }
    bool profileLoading() const { return m_profileLoading; }
    const std::optional<QString>& profileError() const { return m_profileError; }
    qint64 profileLoadGeneration() const { return m_profileGeneration; }
    // Loads the profile; with resetFields the name and city take the loaded values (they always do
    // for the first profile). Only the newest load applies its answer.
    QFuture<void> loadProfile(bool resetFields = true);

    const QString& displayName() const { return m_displayName; }
    const QString& city() const { return m_city; }
    void setDisplayName(const QString& text);
    void setCity(const QString& text);
    void validateDisplayNameField();
    void validateCityField();
    const std::optional<QString>& displayNameError() const { return m_displayNameError; }
    const std::optional<QString>& cityError() const { return m_cityError; }
    // A profile is loaded and the trimmed name or city differs from it.
    bool isProfileDirty() const;
    void saveProfile();
    void discardProfileChanges();

    bool passwordFormOpen() const { return m_passwordFormOpen; }
    void openPasswordForm();
    // Closes the form and clears its fields.
    void cancelPasswordForm();
    const QString& currentPassword() const { return m_currentPassword; }
    const QString& newPassword() const { return m_newPassword; }
    const QString& confirmPassword() const { return m_confirmPassword; }
    void setCurrentPassword(const QString& text);
    void setNewPassword(const QString& text);
    void setConfirmPassword(const QString& text);
    enum class PasswordField
    {
        current,
        replacement,
        confirmation,
    };
    // The field's check when it loses focus.
    void validatePasswordFormField(PasswordField field);
    const std::optional<QString>& currentPasswordError() const { return m_currentPasswordError; }
    const std::optional<QString>& newPasswordError() const { return m_newPasswordError; }
    const std::optional<QString>& confirmPasswordError() const { return m_confirmPasswordError; }
    void savePassword();

    // "Connected", "Not connected" or "Status unavailable" (no profile).
    QString providerStatus(const QString& provider) const;
    bool isProviderConnected(const QString& provider) const;
    bool connectEnabled(const QString& provider) const;
    void connectProvider(const QString& provider);

    void signOut();
    // Whether "Delete account" can be pressed: idle, with a loaded profile.
    bool deleteEnabled() const { return !m_busy && m_profile.has_value(); }
    // The deletion page reported the account gone.
    void onAccountDeleted();

signals:
    void changed();
    // The page closes itself with this result.
    void closeRequested(bool result);
    // A sentence for the snackbar (a failure while signed in).
    void message(const QString& text);

private:
    void runAccountAction(std::function<QFuture<void>()> operation);
    store::Task<void> signInRequest(bool passwordMode, std::optional<QString> challenge, QString email, QString secret);
    store::Task<void> sendSignInCode(QString email);
    store::Task<void> providerSignIn(QString provider);
    store::Task<void> loadSignInMethodsSteps();
    store::Task<void> loadProfileSteps(qint64 generation, bool resetFields);
    store::Task<void> saveProfileSteps(QString name, QString city);
    store::Task<void> savePasswordSteps(QString current, QString replacement);
    store::Task<void> connectProviderSteps(QString provider);
    store::Task<void> signOutSteps();
    void finishSignIn();
    void onResendTick();
    void onSessionChanged();
    void clearPasswordFields();

    store::AccountClient& m_client;
    store::AccountSession& m_session;
    Options m_options;
    std::unique_ptr<Ticker> m_resendTimer;

    bool m_busy = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_noticeText;
    bool m_showPassword = false;

    QString m_email;
    QString m_password;
    QString m_code;
    bool m_passwordMode = false;
    std::optional<QString> m_challengeId;
    int m_resendSeconds = 0;
    bool m_checkingMethods = true;
    std::optional<QString> m_methodsError;
    core::Json m_signInMethods = core::Json::object();
    std::optional<QString> m_emailError;
    std::optional<QString> m_passwordError;
    std::optional<QString> m_codeError;

    std::optional<store::AccountProfile> m_profile;
    bool m_profileLoading = false;
    std::optional<QString> m_profileError;
    qint64 m_profileGeneration = 0;
    QString m_displayName;
    QString m_city;
    std::optional<QString> m_displayNameError;
    std::optional<QString> m_cityError;
    bool m_passwordFormOpen = false;
    QString m_currentPassword;
    QString m_newPassword;
    QString m_confirmPassword;
    std::optional<QString> m_currentPasswordError;
    std::optional<QString> m_newPasswordError;
    std::optional<QString> m_confirmPasswordError;
};

} // namespace bv::shell::account
