#pragma once

#include "core/errors.h"
#include "core/json.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace bv::store {

class AccountSession;
struct AccountProfile;

// A failure that the native sign-in browser reports, with its platform code ("cancelled", ...).
class PlatformChannelError : public core::Error
{
public:
    explicit PlatformChannelError(QString code, QString message = {});
    const QString& code() const { return m_code; }
    void raise() const override { throw *this; }
    PlatformChannelError* clone() const override { return new PlatformChannelError(*this); }

private:
    QString m_code;
};

// The native sign-in browser: shows the authorization address and completes once the service has
// finished the provider's sign-in; fails with PlatformChannelError. Platform seam.
using SignInBrowser = std::function<QFuture<void>(const QUrl& authorizationUrl)>;

// The browser sign-in in progress (kept only in memory).
struct PendingBrowserSignIn
{
    QString baseUrl;
    QString transaction;
    QString verifier;
};

// The thin client of the service's "auth/" endpoints, bound to one session. It keeps no state.
class AccountClient
{
public:
    explicit AccountClient(AccountSession& session, SignInBrowser browser = {});

    // One "auth/" call: GET without a body, POST with one, 20 s. Gives the answer object; fails with
    // the sentences of the sign-in service (the answer's "detail" when it has one).
    QFuture<core::Json> callAuth(const QString& operation, std::optional<core::Json> body, bool authorized = false);

    QFuture<core::Json> startEmailSignIn(const QString& email);
    QFuture<void> verifyEmailCode(const QString& challengeId, const QString& code);
    QFuture<void> signInWithPassword(const QString& email, const QString& password);
    QFuture<bool> startSocialSignIn(const QString& provider, bool link = false);
    QFuture<void> completeSocialSignIn(const PendingBrowserSignIn& pending);
    QFuture<bool> openSignInBrowser(const QUrl& authorizationUrl);

    QFuture<AccountProfile> fetchProfile();
    QFuture<AccountProfile> updateProfile(const QString& displayName, const QString& city);
    QFuture<void> changePassword(const QString& currentPassword, const QString& newPassword);
    // Ends the session locally, then tells the service with the ended session's token; a failure
    // of that call is ignored.
    QFuture<void> signOut();

    AccountSession& session() { return m_session; }
    // Whether a browser can run the Apple and Google sign-in; without one only e-mail codes and
    // passwords can sign in or confirm the account.
    bool hasSignInBrowser() const { return static_cast<bool>(m_browser); }

private:
    AccountSession& m_session;
    SignInBrowser m_browser;
};

// A verifier for the browser sign-in: 32 secure random bytes in unpadded Base64url (43 characters).
QString newSignInVerifier();

} // namespace bv::store
