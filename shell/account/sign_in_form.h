#pragma once

#include "core/json.h"
#include "shell/account/ticker.h"
#include "store/account_services.h"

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

// The account service's sign-in configuration: "config" through the client, with "apple" and
// "google" set to false whatever the service sent (this client offers no browser sign-in).
QFuture<core::Json> fetchSignInConfig(store::AccountClient& client);

// "Enter a valid email address." unless the trimmed text looks like an address.
std::optional<QString> signInEmailError(const QString& text);
// "Enter the six-digit code." unless the trimmed text is six digits.
std::optional<QString> signInCodeError(const QString& text);
// "Required" for an empty password.
std::optional<QString> signInPasswordError(const QString& text);

// The state and operations of the account page: the sign-in form while nobody is signed in (email
// code or password, the resend countdown, the providers' availability), and the profile once signed
// in. It only collects input and shows state; the account client does the work. Widgets read it and
// refresh on changed(). Credentials are held only as long as the form needs them and never logged.
class SignInForm final : public QObject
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

    SignInForm(store::AccountClient& client, Options options, QObject* parent = nullptr);
    ~SignInForm() override;

    // Reads the configuration and, when signed in, the profile. Called once the page is shown.
    void start();

    // Field texts; set by the widgets as the user types.
    const QString& email() const { return m_email; }
    const QString& password() const { return m_password; }
    const QString& code() const { return m_code; }
    void setEmail(const QString& text);
    void setPassword(const QString& text);
    void setCode(const QString& text);

    bool isSignedIn() const;
    bool sessionExpired() const;
    bool passwordMode() const { return m_passwordMode; }
    bool passwordVisible() const { return m_passwordVisible; }
    void togglePasswordVisible();
    // Set while a code has been sent: the form is in its code step.
    const std::optional<QString>& challengeId() const { return m_challengeId; }
    bool inCodeStep() const { return m_challengeId.has_value(); }
    int resendSeconds() const { return m_resendSeconds; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& actionError() const { return m_actionError; }
    const std::optional<QString>& infoText() const { return m_infoText; }
    const std::optional<core::Json>& configuration() const { return m_config; }
    bool configurationLoading() const { return m_configLoading; }
    const std::optional<QString>& configurationError() const { return m_configError; }
    // Field errors of the last validation; cleared when the field changes or the form resets.
    const std::optional<QString>& emailError() const { return m_emailError; }
    const std::optional<QString>& passwordError() const { return m_passwordError; }
    const std::optional<QString>& codeError() const { return m_codeError; }

    // What the form shows.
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
    bool socialEnabled(const QString& provider) const;
    // The providers' note: loading, failed (with a retry), the unavailable providers, or nothing.
    QString signInMethodsNote() const;
    bool signInMethodsNoteOffersRetry() const { return !m_configLoading && m_configError.has_value(); }

    // Operations started by the form.
    void submit();
    void resetForm(std::optional<bool> passwordMode = std::nullopt);
    void resend();
    void startSocialSignIn(const QString& provider);
    QFuture<void> loadConfiguration();
    // Validates the fields shown; sets their errors and tells whether all are valid.
    bool validate();

    // The signed-in view.
    const std::optional<store::AccountProfile>& profile() const { return m_profile; }
    bool profileLoading() const { return m_profileLoading; }
    const std::optional<QString>& profileError() const { return m_profileError; }
    const QString& displayName() const { return m_displayName; }
    const QString& city() const { return m_city; }
    QFuture<void> loadProfile();

signals:
    void changed();
    // The page closes itself with this result (after a sign-in when opened only to sign in).
    void closeRequested(bool result);
    // A sentence for the snackbar (an error after the form has gone because the session is signed in).
    void message(const QString& text);

private:
    void runAction(std::function<QFuture<void>()> operation);
    QFuture<void> signInWithEnteredCredentials();
    QFuture<void> sendSignInCode();
    void finishSignIn();
    void onResendTick();
    void stopResendTimer();
    void onSessionChanged();

    store::AccountClient& m_client;
    store::AccountSession& m_session;
    Options m_options;
    std::unique_ptr<Ticker> m_resendTimer;

    QString m_email;
    QString m_password;
    QString m_code;
    bool m_passwordMode = false;
    bool m_passwordVisible = false;
    std::optional<QString> m_challengeId;
    int m_resendSeconds = 0;
    bool m_busy = false;
    std::optional<QString> m_actionError;
    std::optional<QString> m_infoText;
    std::optional<core::Json> m_config;
    bool m_configLoading = false;
    std::optional<QString> m_configError;
    std::optional<QString> m_emailError;
    std::optional<QString> m_passwordError;
    std::optional<QString> m_codeError;

    std::optional<store::AccountProfile> m_profile;
    bool m_profileLoading = false;
    std::optional<QString> m_profileError;
    qint64 m_profileGeneration = 0;
    QString m_displayName;
    QString m_city;
};

} // namespace bv::shell::account
