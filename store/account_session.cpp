/*
 * Holds the sign-in state for one service address, builds request headers from it, and moves it
 * between memory, the secure store and the workspace storage. A restore or a sign-in first has the
 * service confirm the token through "me", then binds the workspace, and only then changes the
 * state in memory. Both remember the generation they started with and give up when it has moved
 * on, so a late answer cannot overwrite a newer session. Storage steps for signing in and out run
 * in one queue, and a restore waits for that queue before it reads.
 */
#include "store/account_session.h"

#include "core/shared_future.h"
#include "platform/secure_store.h"
#include "store/service_storage.h"

#include <QLoggingCategory>
#include <QRegularExpression>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::store {

namespace {

Q_LOGGING_CATEGORY(lcSession, "bv.store.session")

using core::Json;

const char AccountChangedMessage[] = "Account changed. Synchronization stopped.";
const char SessionExpiredMessage[] = "Your session has expired. Sign in again.";
const char NotVerifiedMessage[] = "The sign-in session could not be verified.";

// A value that is not an object, a missing key and a value of another type all give none, so
// callers handle malformed data as absent data.
std::optional<QString> textValue(const Json& object, const char* key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(object[key].get<std::string>());
}

// The "username" of a "me" answer, or none when the body is not an object carrying one.
std::optional<QString> meUserName(const HttpResponse& response)
{
    try {
        return textValue(response.json(), "username");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Serves to check a token that is not yet the session's own; apiHeaders would send the current
// credentials instead.
HeaderList bearerOnly(const QString& token)
{
    return {{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toLatin1()}};
}

} // namespace

// The address is part of the key, so sessions of different services lie in separate entries.
QString sessionStorageKey(const QString& baseUrl)
{
    return QStringLiteral("brevanto.session.") + baseUrl;
}

bool isSessionToken(const QString& token)
{
    // \z matches only at the very end, whereas $ would also accept a trailing newline. Tokens that
    // pass are plain ASCII, so the toLatin1() calls on them lose nothing.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{43}\\z"));
    return pattern.match(token).hasMatch();
}

namespace {

// Takes the address by value, because a reference parameter could dangle once the coroutine is
// suspended. A missing entry gives none, while text that parses to something other than an object,
// such as 7, throws FormatError.
Task<std::optional<Json>> readStoredSessionTask(platform::SecureStore* secureStore, QString baseUrl)
{
    auto awaited1 = secureStore->read(sessionStorageKey(baseUrl));
    const std::optional<QString> text = co_await awaited1;
    if (!text) {
        co_return std::nullopt;
    }
    const QByteArray utf8 = text->toUtf8();
    Json value = core::parseJson(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!value.is_object()) {
        throw core::FormatError(QStringLiteral("Invalid JSON."));
    }
    co_return value;
}

// Waits for the end of the work, whether it succeeds or fails.
Task<void> awaitQuietly(QFuture<void> future)
{
    try {
        co_await future;
    } catch (...) {
    }
}

// The step works on the session (owner): it is not started once the session is gone.
Task<void> chainAfter([[maybe_unused]] const QObject* owner,
                      std::optional<QFuture<void>> previous,
                      std::function<QFuture<void>()> step)
{
    if (previous) {
        co_await *previous; // a failed predecessor fails this step with the same error
    }
    auto awaited2 = step();
    co_await awaited2;
}

} // namespace

QFuture<std::optional<Json>> readStoredSession(platform::SecureStore& secureStore, const QString& baseUrl)
{
    return readStoredSessionTask(&secureStore, baseUrl);
}

// Links the workspace to one account. Without a stored scope, or with a null one, the new scope is
// written; a stored legacy scope is replaced by the new one. Any other value, including one that
// is not text, throws before the write, so this function does not replace the link.
void bindScope(ServiceTransaction& transaction, const QString& scope, const std::optional<QString>& legacyScope)
{
    const std::optional<Json> stored = readSetting(transaction, QStringLiteral("scope"));
    if (stored && !stored->is_null()) {
        const std::optional<QString> text =
            stored->is_string() ? std::optional(QString::fromStdString(stored->get<std::string>())) : std::nullopt;
        if (!text || (*text != scope && (!legacyScope || *text != *legacyScope))) {
            throw core::StateError(QStringLiteral(
                "This device is linked to another workspace. Export your tournaments before changing accounts."));
        }
    }
    writeSetting(transaction, QStringLiteral("scope"), Json(scope.toStdString()));
}

// The address is normalized once here, because request addresses, the secure store key and the
// workspace scope are all built from it and must agree. Construction restores nothing; that is
// left to ensureSessionRestored.
AccountSession::AccountSession(ServiceStorage& storage,
                               platform::SecureStore& secureStore,
                               const QString& serviceAddress,
                               QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_secureStore(secureStore)
    , m_http(new HttpClient(this))
    , m_baseUrl(normalizeServiceBaseUrl(serviceAddress))
{
}

AccountSession::~AccountSession() = default;

QUrl AccountSession::apiUri(const QString& path) const
{
    return store::apiUri(m_baseUrl, path);
}

HeaderList AccountSession::apiHeaders() const
{
    HeaderList headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("X-Brevanto-Client"), QByteArray(ClientPlatform)}};
    // The token takes precedence over the password. Without a token the Basic form is sent even
    // when name and password are empty (":" becomes "Og=="), so calls that need a session go
    // through authorizedHeaders, which throws instead.
    if (!m_token.isEmpty()) {
        headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + m_token.toLatin1()});
    } else {
        const QByteArray credentials = (m_userName + u':' + m_password).toUtf8();
        headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Basic ") + credentials.toBase64()});
    }
    return headers;
}

HeaderList AccountSession::authorizedHeaders() const
{
    if (m_token.isEmpty()) {
        throw core::StateError(QStringLiteral("Connect this account first."));
    }
    return apiHeaders();
}

void AccountSession::checkSessionResponse(int status, qint64 capturedGeneration)
{
    // The generation is compared before the status, so a 401 that answers an earlier session
    // cannot end the current one. Statuses other than 401 are left to the caller.
    if (m_generation != capturedGeneration) {
        throw core::StateError(QString::fromUtf8(AccountChangedMessage));
    }
    if (status == 401) {
        clearSession(true);
        throw core::StateError(QString::fromUtf8(SessionExpiredMessage));
    }
}

// Ends the session in memory at once and queues the storage part without waiting, so changed() can
// reach listeners before the stored entry is gone. Code that needs the storage settled waits on
// pendingSessionOperation. The user name is kept.
void AccountSession::clearSession(bool expired)
{
    m_password.clear();
    m_token.clear();
    m_sessionExpired = expired;
    ++m_generation;
    // Keeps ensureSessionRestored from bringing back the session that was just ended.
    m_restoreChecked = true;
    runSessionOperation([this] { return signOutStorageStep().future(); });
    emit changed();
}

Task<void> AccountSession::signOutStorageStep()
{
    // Written before the entry is removed, because a failed removal is only logged: restoreSession
    // then still stops at this setting, even with the entry in place.
    auto awaited3 = m_storage.transact(
        [](ServiceTransaction& transaction) { writeSetting(transaction, QStringLiteral("signedOut"), Json(true)); });
    co_await awaited3;
    try {
        auto awaited4 = m_secureStore.remove(sessionStorageKey(m_baseUrl));
        co_await awaited4;
    } catch (const std::exception&) {
        qCWarning(lcSession) << "The stored session entry could not be deleted";
    }
}

// Runs storage steps strictly one after another. When a sign-in follows a sign-out, the removal of
// the old entry therefore cannot overtake the write of the new one.
QFuture<void> AccountSession::runSessionOperation(std::function<QFuture<void>()> step)
{
    // The operation's own future carries only the bookkeeping below; the caller, the next step and
    // pendingSessionOperation each wait on a copy of their own.
    std::optional<QFuture<void>> previous;
    if (m_pending) {
        previous = core::shareFuture(this, *m_pending);
    }
    QFuture<void> operation = chainAfter(this, previous, std::move(step)).future();
    const quint64 serial = ++m_pendingSerial;
    m_pending = operation;
    // An operation that finished at once leaves the queue here, so its error does not pass to the
    // next step. Only steps queued while m_pending still holds a failed operation inherit its
    // error.
    if (operation.isFinished()) {
        m_pending.reset();
        return operation;
    }
    operation.then(this, [this, serial](QFuture<void>) {
        // A later operation may have taken the place: if operation 1 ends after operation 2 was
        // queued, the serial is already 2 and m_pending must stay.
        if (m_pendingSerial == serial) {
            m_pending.reset();
        }
    });
    return core::shareFuture(this, operation);
}

// Covers the operations queued up to this call, not later ones, and finishes without an error even
// when they failed.
QFuture<void> AccountSession::pendingSessionOperation()
{
    if (!m_pending) {
        return QtFuture::makeReadyFuture();
    }
    return awaitQuietly(core::shareFuture(this, *m_pending)).future();
}

// Does not look at the generation; callers compare it themselves once the answer is there.
QFuture<HttpResponse> AccountSession::send(const QByteArray& method,
                                           const QString& path,
                                           const HeaderList& headers,
                                           std::optional<QByteArray> body,
                                           std::chrono::milliseconds timeLimit,
                                           qint64 answerLimit,
                                           bool travelsApart)
{
    return m_http->send(
        HttpRequest{method, apiUri(path), headers, std::move(body), timeLimit, answerLimit, travelsApart});
}

// Makes work in flight fail its generation check while leaving token and user name as they are.
qint64 AccountSession::raiseGeneration()
{
    return ++m_generation;
}

// True means that a stored session was restored. False does not mean signed out: it is also the
// result when a token is already held or the check was made before. Callers that arrive during a
// restore share its result.
QFuture<bool> AccountSession::ensureSessionRestored()
{
    if (!m_token.isEmpty() || m_restoreChecked) {
        return QtFuture::makeReadyFuture(false);
    }
    // The restore's own future carries only the bookkeeping below; every caller waits on a copy.
    if (m_restoreInFlight) {
        return core::shareFuture(this, *m_restoreInFlight);
    }
    QFuture<bool> restore = restoreSession().future();
    // Nothing to record for a restore that is already over. One that threw has not set
    // m_restoreChecked on its way, so a later call may try again.
    if (restore.isFinished()) {
        return restore;
    }
    const quint64 serial = ++m_restoreSerial;
    m_restoreInFlight = restore;
    restore.then(this, [this, serial](QFuture<bool>) {
        if (m_restoreSerial == serial) {
            m_restoreInFlight.reset();
        }
    });
    return core::shareFuture(this, restore);
}

Task<bool> AccountSession::restoreSession()
{
    // Captured before the first wait, so a sign-in or sign-out during any of the waits below is
    // noticed.
    const qint64 generation = m_generation;
    // A queued sign-in or sign-out may still be writing the setting and the entry read below.
    auto awaited5 = pendingSessionOperation();
    co_await awaited5;

    bool signedOut = false;
    auto awaited6 = m_storage.transact([&signedOut](ServiceTransaction& transaction) {
        const std::optional<Json> value = readSetting(transaction, QStringLiteral("signedOut"));
        signedOut = value && value->is_boolean() && value->get<bool>();
    });
    co_await awaited6;
    if (signedOut) {
        m_restoreChecked = true;
        co_return false;
    }

    auto awaited7 = readStoredSession(m_secureStore, m_baseUrl);
    const std::optional<Json> stored = co_await awaited7;
    if (m_generation != generation) {
        co_return false;
    }
    const std::optional<QString> token = stored ? textValue(*stored, "token") : std::nullopt;
    const std::optional<QString> email = stored ? textValue(*stored, "email") : std::nullopt;
    // An entry without a well-formed token and an email cannot become valid by retrying, so the
    // check counts as done.
    if (!token || !isSessionToken(*token) || !email) {
        m_restoreChecked = true;
        co_return false;
    }

    auto tokenCheck =
        send(QByteArrayLiteral("GET"),
             QStringLiteral("me"),
             bearerOnly(*token),
             std::nullopt,
             m_limits.tokenCheck,
             SmallAnswerLimit);
    const HttpResponse response = co_await tokenCheck;
    if (m_generation != generation) {
        co_return false;
    }
    // A rejected token ends the session as expired, which also queues the removal of its entry.
    // Other statuses, such as 503, throw below and keep the entry for a later attempt.
    if (response.status == 401) {
        clearSession(true);
        co_return false;
    }
    if (response.status != 200) {
        throw core::StateError(QString::fromUtf8(ConnectionUnavailableMessage));
    }
    // An answer without a readable user name gives none, which differs from every email and is
    // refused as well.
    if (meUserName(response) != *email) {
        throw core::StateError(QString::fromUtf8(NotVerifiedMessage));
    }
    // The workspace is bound only to a session that is still the current one.
    if (m_generation != generation) {
        co_return false;
    }
    auto awaited9 = bindWorkspaceScope(*email);
    co_await awaited9;
    if (m_generation != generation) {
        co_return false;
    }
    const QString userName = *email;
    auto awaited10 = m_storage.transact([&userName](ServiceTransaction& transaction) {
        writeSetting(transaction, QStringLiteral("username"), Json(userName.toStdString()));
    });
    co_await awaited10;
    if (m_generation != generation) {
        co_return false;
    }
    // Nothing is awaited from here to changed(), so listeners find token, name and generation
    // already consistent.
    m_userName = *email;
    m_token = *token;
    m_password.clear();
    m_sessionExpired = false;
    ++m_generation;
    m_restoreChecked = true;
    emit changed();
    co_return true;
}

// The scope is the address, '|' and the email. The legacy form is accepted only for the built-in
// service and only when a legacy address exists, so another service cannot take over a workspace
// bound under it. The lambda holds copies because the transaction may outlast this call.
QFuture<void> AccountSession::bindWorkspaceScope(const QString& email)
{
    const QString scope = m_baseUrl + u'|' + email;
    std::optional<QString> legacy;
    const QString legacyAddress = legacyServiceUrl();
    if (!legacyAddress.isEmpty() && m_baseUrl == normalizeServiceBaseUrl(builtInServiceUrl())) {
        legacy = legacyAddress + u'|' + email;
    }
    return m_storage.transact(
        [scope, legacy](ServiceTransaction& transaction) { bindScope(transaction, scope, legacy); });
}

QFuture<void> AccountSession::completeSignIn(const Json& answer)
{
    return completeSignInSteps(answer).future();
}

// Takes the answer by value, since the caller's object may be gone after the first wait.
Task<void> AccountSession::completeSignInSteps(Json answer)
{
    // Raised at the start so that older attempts give up: if a first sign-in holds 5 and a second
    // one takes 6, the first throws at its next check.
    const qint64 generation = ++m_generation;
    const std::optional<QString> token = textValue(answer, "token");
    const std::optional<QString> email = textValue(answer, "email");
    if (!token || !isSessionToken(*token) || !email) {
        throw core::StateError(QStringLiteral("Invalid sign-in response."));
    }

    auto tokenCheck =
        send(QByteArrayLiteral("GET"),
             QStringLiteral("me"),
             bearerOnly(*token),
             std::nullopt,
             m_limits.tokenCheck,
             SmallAnswerLimit);
    const HttpResponse response = co_await tokenCheck;
    // Passing 200 checks the generation alone. A 401 here concerns the new token, so it must not
    // clear the existing session; the next line reports it as not verified.
    checkSessionResponse(200, generation);
    if (response.status != 200 || meUserName(response) != *email) {
        throw core::StateError(QString::fromUtf8(NotVerifiedMessage));
    }

    // Comes before any change in memory, so a device linked to another workspace fails the sign-in
    // with the previous token still in place.
    auto awaited12 = bindWorkspaceScope(*email);
    co_await awaited12;
    checkSessionResponse(200, generation);
    const QString userName = *email;
    auto awaited13 = m_storage.transact([&userName](ServiceTransaction& transaction) {
        writeSetting(transaction, QStringLiteral("username"), Json(userName.toStdString()));
    });
    co_await awaited13;
    checkSessionResponse(200, generation);

    m_userName = *email;
    m_password.clear();
    m_token = *token;
    m_sessionExpired = false;
    m_lastSyncError = nullptr;
    // The second raise separates the new session from requests sent while this sign-in was still
    // being checked.
    ++m_generation;
    m_restoreChecked = true;
    // storeSessionStep logs its own failures, so a secure store that cannot write leaves the
    // session usable in memory.
    auto awaited14 = storeSession(answer);
    co_await awaited14;
    emit changed();
}

QFuture<void> AccountSession::storeSession(const Json& answer)
{
    // The whole answer is stored; restoreSession later needs its "token" and "email".
    const QString text = QString::fromStdString(answer.dump());
    return runSessionOperation([this, text] { return storeSessionStep(text).future(); });
}

Task<void> AccountSession::storeSessionStep(QString text)
{
    try {
        // The entry is written before signedOut is removed. If the write fails, the mark stays and
        // an older entry is not restored.
        auto awaited15 = m_secureStore.write(sessionStorageKey(m_baseUrl), text);
        co_await awaited15;
        auto awaited16 = m_storage.transact(
            [](ServiceTransaction& transaction) { removeSetting(transaction, QStringLiteral("signedOut")); });
        co_await awaited16;
    } catch (const std::exception&) {
        qCWarning(lcSession) << "The session could not be stored on this device";
    }
}

// Notifies listeners even when the text is unchanged.
void AccountSession::setSyncStatus(const QString& status)
{
    m_syncStatus = status;
    emit changed();
}

} // namespace bv::store
