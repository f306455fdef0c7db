/*
 * Runs sign-in, sign-out, password and profile calls against the service's "auth/" endpoints as
 * coroutines whose results come back as futures. Requests go through callAuth, except password
 * sign-in and sign-out, which use the session's send directly. Each completed sign-in, and a
 * password change, ends by passing the answer to the session's completeSignIn. A session
 * generation taken before a request is handed back with the answer, so a reply can be matched to
 * the session it was sent for. Tasks take their strings by value because they can outlive the
 * caller's arguments.
 */
#include "store/account_client.h"

#include "store/account_services.h"
#include "store/account_session.h"
#include "store/task.h"

#include <QRandomGenerator>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::store {

// A coroutine handed a client works on the client's session and stops with it (see Task).
static const QObject* taskGuard(AccountClient* client)
{
    return &client->session();
}

namespace {

using core::Json;

// Used when an answer is not a JSON object, whatever its status.
const char UnavailableMessage[] = "The sign-in service is unavailable. Please try again.";

QByteArray jsonBytes(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}

// Turns an answer into either a JSON object or an exception. For authorized calls the session sees
// the status first; then the body must parse to an object, and only a 2xx status returns it.
Task<Json> callAuthTask(AccountSession* session, QString operation, std::optional<Json> body, bool authorized)
{
    // Read before the first suspension, because the session may change while the request is under
    // way.
    const qint64 generation = session->sessionGeneration();
    HeaderList headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    if (authorized) {
        for (const auto& header : session->authorizedHeaders()) {
            // Other headers that the session supplies are left out of these calls.
            if (header.first == "Authorization") {
                headers.append(header);
            }
        }
    }
    // The presence of a body picks the method, so "profile" is read with GET and updated with
    // POST.
    const QByteArray method = body ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET");
    std::optional<QByteArray> payload;
    if (body) {
        payload = jsonBytes(*body);
    }
    auto call = session->send(
        method, QStringLiteral("auth/") + operation, headers, payload, session->timeLimits().auth, SmallAnswerLimit);
    const HttpResponse response = co_await call;
    if (authorized) {
        session->checkSessionResponse(response.status, generation);
    } else if (operation == u"email/verify" || operation == u"social/complete") {
        // These two operations have answers that start a session. The fixed 200 gives the session
        // the generation to check without the status of a call that carried no token.
        session->checkSessionResponse(200, generation);
    }
    Json answer;
    try {
        answer = response.json();
    } catch (const std::exception&) {
        throw core::StateError(QString::fromUtf8(UnavailableMessage));
    }
    if (!answer.is_object()) {
        throw core::StateError(QString::fromUtf8(UnavailableMessage));
    }
    // Tested only after parsing, so even a 200 with an unreadable body fails as unavailable.
    if (response.status >= 200 && response.status <= 299) {
        co_return answer;
    }
    // A 400 with {"detail": "Code expired"} surfaces as "Code expired"; a missing, empty or
    // non-text detail falls through to the general sentence.
    if (answer.contains("detail") && answer["detail"].is_string() && !answer["detail"].get<std::string>().empty()) {
        throw core::StateError(QString::fromStdString(answer["detail"].get<std::string>()));
    }
    throw core::StateError(QStringLiteral("Sign-in could not be completed."));
}

// A refused code makes the awaited call throw, so completeSignIn runs only with an accepted
// answer.
Task<void> verifyEmailCodeTask(AccountClient* client, QString challengeId, QString code)
{
    Json body = Json::object();
    body["challengeId"] = challengeId.toStdString();
    body["code"] = code.trimmed().toStdString();
    auto awaited2 = client->callAuth(QStringLiteral("email/verify"), body);
    const Json answer = co_await awaited2;
    auto awaited3 = client->session().completeSignIn(answer);
    co_await awaited3;
}

Task<void> signInWithPasswordTask(AccountSession* session, QString email, QString password)
{
    // Raised and not just read: the attempt gets a generation of its own, so replies belonging to
    // an earlier one no longer match.
    const qint64 generation = session->raiseGeneration();
    // Basic credentials are the Base64 form of "email:password". The address is trimmed and
    // lowercased, but the password stays exactly as typed because spaces and case count there.
    const QByteArray credentials = (email.trimmed().toLower() + u':' + password).toUtf8();
    const HeaderList headers{{QByteArrayLiteral("X-Brevanto-Client"), QByteArray(ClientPlatform)},
                             {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Basic ") + credentials.toBase64()}};
    auto awaited4 = session->send(QByteArrayLiteral("POST"),
                                  QStringLiteral("auth/session"),
                                  headers,
                                  QByteArray(),
                                  session->timeLimits().tokenCheck,
                                  SmallAnswerLimit);
    const HttpResponse response = co_await awaited4;
    if (response.status != 200) {
        throw core::StateError(QStringLiteral("Sign-in failed. Check your email and password."));
    }
    session->checkSessionResponse(200, generation);
    Json answer;
    try {
        answer = response.json();
    } catch (const std::exception&) {
        throw core::StateError(QStringLiteral("Invalid sign-in response."));
    }
    if (!answer.is_object()) {
        throw core::StateError(QStringLiteral("Invalid sign-in response."));
    }
    auto awaited5 = session->completeSignIn(answer);
    co_await awaited5;
}

// Gets an authorization address, checks it, shows it in the browser and then completes the
// sign-in. The same verifier goes out at the start and at completion, which ties the two requests
// together. The link flag doubles as the authorized flag, so linking sends the current session's
// token.
Task<bool> startSocialSignInTask(AccountClient* client, QString provider, bool link)
{
    AccountSession& session = client->session();
    const QString verifier = newSignInVerifier();
    Json body = Json::object();
    body["provider"] = provider.toStdString();
    body["verifier"] = verifier.toStdString();
    body["returnTo"] = "native";
    body["link"] = link;
    auto awaited6 = client->callAuth(QStringLiteral("social/start"), body, link);
    const Json answer = co_await awaited6;

    if (!answer.contains("authorizationUrl") || !answer["authorizationUrl"].is_string()) {
        throw core::StateError(QStringLiteral("Unexpected sign-in destination."));
    }
    const QUrl authorization(QString::fromStdString(answer["authorizationUrl"].get<std::string>()), QUrl::StrictMode);
    const QUrl base(session.baseUrl(), QUrl::StrictMode);
    // Ports are compared with the scheme's default filled in, so an https address without a port
    // equals one that spells out 443.
    const bool sameOrigin = authorization.isValid() && authorization.scheme() == base.scheme()
                            && authorization.host() == base.host()
                            && authorization.port(authorization.scheme() == u"https" ? 443 : 80)
                                   == base.port(base.scheme() == u"https" ? 443 : 80);
    // The path must match exactly, including any path in the base address, before the browser is
    // opened.
    if (!sameOrigin || authorization.path() != base.path() + QStringLiteral("/api/v1/auth/social/authorize")) {
        throw core::StateError(QStringLiteral("Unexpected sign-in destination."));
    }
    // The base address is kept so that completion can refuse if the session has been pointed at
    // another server meanwhile.
    const PendingBrowserSignIn pending{
        session.baseUrl(), QString::fromStdString(answer.value("transaction", std::string())), verifier};
    auto awaited7 = client->openSignInBrowser(authorization);
    const bool opened = co_await awaited7;
    if (!opened) {
        co_return false;
    }
    auto awaited8 = client->completeSocialSignIn(pending);
    co_await awaited8;
    co_return true;
}

Task<void> completeSocialSignInTask(AccountClient* client, PendingBrowserSignIn pending)
{
    if (pending.baseUrl != client->session().baseUrl()) {
        throw core::StateError(QStringLiteral("This sign-in has expired. Please start again."));
    }
    Json body = Json::object();
    body["transaction"] = pending.transaction.toStdString();
    body["verifier"] = pending.verifier.toStdString();
    auto awaited9 = client->callAuth(QStringLiteral("social/complete"), body);
    const Json answer = co_await awaited9;
    auto awaited10 = client->session().completeSignIn(answer);
    co_await awaited10;
}

// Gives true or throws, so a cancelled sign-in reaches the caller as a StateError and not as
// false.
Task<bool> openSignInBrowserTask(SignInBrowser browser, QUrl url)
{
    if (!browser) {
        throw core::Error(QStringLiteral("No handler is registered for the sign-in browser."));
    }
    // The handler is both called and awaited inside the try, so a PlatformChannelError thrown at
    // once and one stored in the future are translated alike. Other exceptions pass through.
    try {
        auto awaited11 = browser(url);
        co_await awaited11;
    } catch (const PlatformChannelError& error) {
        if (error.code() == u"cancelled") {
            throw core::StateError(QStringLiteral("Sign-in was cancelled."));
        }
        throw core::StateError(QStringLiteral("The sign-in window could not be opened. Please try again."));
    }
    co_return true;
}

// Takes a call that has already been started, which lets reading and updating the profile share
// the conversion.
Task<AccountProfile> profileTask(QFuture<Json> call)
{
    const Json answer = co_await call;
    co_return AccountProfile::fromJson(answer);
}

Task<void> changePasswordTask(AccountClient* client, QString currentPassword, QString newPassword)
{
    Json body = Json::object();
    body["currentPassword"] = currentPassword.toStdString();
    body["newPassword"] = newPassword.toStdString();
    auto awaited12 = client->callAuth(QStringLiteral("password"), body, true);
    const Json answer = co_await awaited12;
    // The answer to a password change is treated like a sign-in answer, so the session is set up
    // again from it.
    auto awaited13 = client->session().completeSignIn(answer);
    co_await awaited13;
}

Task<void> signOutTask(AccountSession* session)
{
    // Copied before clearSession, because the logout request still needs the token of the session
    // being ended.
    std::optional<HeaderList> headers;
    if (session->isSignedIn()) {
        headers = session->apiHeaders();
    }
    session->clearSession(false);
    // The local end is awaited before any network call, so a slow or failing logout request cannot
    // hold it back.
    auto awaited14 = session->pendingSessionOperation();
    co_await awaited14;
    if (!headers) {
        co_return;
    }
    try {
        auto awaited15 = session->send(QByteArrayLiteral("POST"),
                               QStringLiteral("auth/logout"),
                               *headers,
                               QByteArrayLiteral("{}"),
                               session->timeLimits().tokenCheck,
                               SmallAnswerLimit);
        co_await awaited15;
    } catch (const std::exception&) {
        // The session has already ended on this device; the service lets the token expire.
    }
}

} // namespace

// The code is kept apart from the message because openSignInBrowserTask chooses its sentence by
// the code alone.
PlatformChannelError::PlatformChannelError(QString code, QString message)
    : Error(std::move(message))
    , m_code(std::move(code))
{
}

QString newSignInVerifier()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // Eight 32-bit words fill the 32 bytes exactly; the buffer size and this count must change
    // together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

AccountClient::AccountClient(AccountSession& session, SignInBrowser browser)
    : m_session(session)
    , m_browser(std::move(browser))
{
}

// The task gets the session and not this client, so the request does not need the client to live
// until the reply.
QFuture<Json> AccountClient::callAuth(const QString& operation, std::optional<Json> body, bool authorized)
{
    return callAuthTask(&m_session, operation, std::move(body), authorized).future();
}

QFuture<Json> AccountClient::startEmailSignIn(const QString& email)
{
    Json body = Json::object();
    body["email"] = email.trimmed().toStdString();
    body["language"] = "en";
    return callAuth(QStringLiteral("email/start"), body);
}

QFuture<void> AccountClient::verifyEmailCode(const QString& challengeId, const QString& code)
{
    return verifyEmailCodeTask(this, challengeId, code).future();
}

QFuture<void> AccountClient::signInWithPassword(const QString& email, const QString& password)
{
    return signInWithPasswordTask(&m_session, email, password).future();
}

QFuture<bool> AccountClient::startSocialSignIn(const QString& provider, bool link)
{
    return startSocialSignInTask(this, provider, link).future();
}

QFuture<void> AccountClient::completeSocialSignIn(const PendingBrowserSignIn& pending)
{
    return completeSocialSignInTask(this, pending).future();
}

QFuture<bool> AccountClient::openSignInBrowser(const QUrl& authorizationUrl)
{
    return openSignInBrowserTask(m_browser, authorizationUrl).future();
}

QFuture<AccountProfile> AccountClient::fetchProfile()
{
    return profileTask(callAuth(QStringLiteral("profile"), std::nullopt, true)).future();
}

QFuture<AccountProfile> AccountClient::updateProfile(const QString& displayName, const QString& city)
{
    Json body = Json::object();
    body["displayName"] = displayName.trimmed().toStdString();
    body["city"] = city.trimmed().toStdString();
    return profileTask(callAuth(QStringLiteral("profile"), body, true)).future();
}

QFuture<void> AccountClient::changePassword(const QString& currentPassword, const QString& newPassword)
{
    return changePasswordTask(this, currentPassword, newPassword).future();
}

QFuture<void> AccountClient::signOut()
{
    return signOutTask(&m_session).future();
}

} // namespace bv::store
