/*
 * Answers HTTP requests on a loopback port from state held in memory, and can spoil chosen answers
 * on demand. Bytes from a socket collect in a buffer per connection until a request is complete;
 * it is then logged and passed to dispatch(), which either sends what handle() computes or plays
 * the first matching fault. handle() routes by path, checks the bearer token where a route needs
 * an account, and changes the stored accounts, tokens and records. FakeServiceThread runs one such
 * service on a thread of its own, and other threads reach it through blocking calls.
 */
#include "store/testing/fake_service.h"

#include "store/testing/fake_service_bodies.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace bv::store::testing {

using core::Json;
using fake::detail;
using fake::dump;
using fake::parseBody;
using fake::textOf;

namespace {

// A status outside the list gets the word "Status", so a fault may carry any number and the status
// line still has its three parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 302:
        return "Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    default:
        return "Status";
    }
}

} // namespace

FakeService::FakeService(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeService::onNewConnection);
    // Port 0 lets the system pick a free port, so several services can run side by side; baseUrl()
    // reads the chosen number back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

FakeService::~FakeService()
{
    // The sockets can still report a disconnect while the members are being destroyed, and the
    // handler for it writes to m_connections. Cutting the signals first keeps that handler from
    // running on a half-destroyed object; QObject's own destructor would cut them too late.
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        it.key()->disconnect(this);
    }
}

void FakeService::shutdown()
{
    m_server.close();
    // Works on a copy of the keys: abort() can emit disconnected() before it returns, and the
    // handler then removes the socket from m_connections, which would upset a loop over the
    // container itself.
    const QList<QTcpSocket*> sockets = m_connections.keys();
    for (QTcpSocket* socket : sockets) {
        socket->abort();
    }
}

QString FakeService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

bool FakeService::listenOn(quint16 port)
{
    // A server that is already listening refuses another listen(), so the current port is given up
    // first. When the new port is taken the result is false and the service no longer listens
    // anywhere. Connections already accepted stay open.
    m_server.close();
    return m_server.listen(QHostAddress::LocalHost, port);
}

void FakeService::addAccount(const QString& email, const QString& password)
{
    m_passwords.insert(email, password);
}

QString FakeService::issueToken(const QString& email)
{
    QByteArray bytes(32, Qt::Uninitialized);
    // The 32 bytes are filled as eight 32-bit words. In the URL variant of Base64 without padding
    // they become 43 characters, none of which needs escaping in a header or a URL.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
    const QString token = QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    m_tokens.insert(token, email);
    return token;
}

void FakeService::putRecord(const QString& collection, const QString& id, const Record& record)
{
    m_records[collection][id] = record;
}

std::optional<FakeService::Record> FakeService::record(const QString& collection, const QString& id) const
{
    // Uses find() rather than the index operator, so asking for an unknown collection does not
    // create it. The caller gets a copy, and changing it leaves the stored record as it was.
    const auto c = m_records.find(collection);
    if (c == m_records.end()) {
        return std::nullopt;
    }
    const auto r = c->second.find(id);
    if (r == c->second.end()) {
        return std::nullopt;
    }
    return r->second;
}

int FakeService::recordCount(const QString& collection) const
{
    const auto c = m_records.find(collection);
    return c == m_records.end() ? 0 : static_cast<int>(c->second.size());
}

// Filters the log in order of arrival. An empty method matches every method. Paths were logged
// without "/api/v1/", so the prefix to pass is "invoices", not "/api/v1/invoices".
QList<FakeService::Request> FakeService::requestsTo(const QByteArray& method, const QString& pathPrefix) const
{
    QList<Request> result;
    for (const Request& request : m_requests) {
        if ((method.isEmpty() || request.method == method) && request.path.startsWith(pathPrefix)) {
            result.append(request);
        }
    }
    return result;
}

void FakeService::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained until
    // nextPendingConnection() returns null.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Without this, every answer waits out the peer's delayed acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connections.insert(socket, Connection{});
        ++m_acceptedConnections;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            // The socket is still emitting this signal, so it must not be deleted on the spot;
            // deleteLater() leaves that to the event loop.
            socket->deleteLater();
            m_closedConnections.release();
        });
    }
}

// TCP keeps no request boundaries: one call may bring half a request or several at once. Bytes are
// appended to the connection's buffer, and the loop takes complete requests off its front until
// what remains is incomplete.
void FakeService::onReadyRead(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    it->buffer.append(socket->readAll());
    for (;;) {
        // Looked up afresh on each pass, because dispatch() may have removed the connection and a
        // reference kept from the pass before would dangle. The index operator would insert a
        // missing entry, which the contains() check after dispatch() prevents.
        QByteArray& buffer = m_connections[socket].buffer;
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) {
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line that ends the head. With the head ending at offset 120 and a
        // Content-Length of 30, the request is complete at 154 bytes. Until then nothing is
        // removed, and the next readyRead parses the head again from the start.
        if (buffer.size() < end + 4 + length) {
            return;
        }
        request.body = buffer.mid(end + 4, length);
        // Takes off exactly one request, before dispatch() runs; bytes of a following request stay
        // at the front for the next pass.
        buffer.remove(0, end + 4 + length);

        const QUrl url(QString::fromLatin1(requestLine.value(1)));
        QString path = url.path(QUrl::FullyDecoded);
        const QString prefix = QStringLiteral("/api/v1/");
        // "/api/v1/me" becomes "me", while a path outside the prefix, such as "/t/", keeps its
        // leading slash. handle(), the faults and requestsTo() all compare against this shortened
        // form.
        request.path = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
        request.query = url.query(QUrl::FullyDecoded);
        request.encodedQuery = url.query(QUrl::FullyEncoded);
        // Logged before it is answered, so a request that a fault stalls or drops can still be
        // found by requestsTo().
        m_requests.append(request);
        dispatch(socket, request);
        if (!m_connections.contains(socket)) {
            return; // the fault closed the connection
        }
    }
}

// Finds the first fault that applies and uses up one of its turns. A times of 0 is spent, and a
// negative one never runs out. With skip 1 and times 2, the first matching request passes this
// fault by, the second and third meet it, and the fourth passes again. A request that is skipped
// can still meet a later fault in the list. The pointer refers into m_faults, so it must not
// outlive a change to that list.
FakeService::Fault* FakeService::matchFault(const Request& request)
{
    for (Fault& fault : m_faults) {
        if (fault.times == 0) {
            continue;
        }
        if (!fault.method.isEmpty() && fault.method != request.method) {
            continue;
        }
        if (!request.path.startsWith(fault.pathPrefix)) {
            continue;
        }
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        if (fault.times > 0) {
            --fault.times;
        }
        return &fault;
    }
    return nullptr;
}

void FakeService::dispatch(QTcpSocket* socket, const Request& request)
{
    const Fault* fault = matchFault(request);
    if (!fault) {
        const Answer answer = handle(request);
        reply(socket, answer);
        // Emitted on this path alone: a request that meets a fault does not raise answered(), even
        // where the fault sends a full answer.
        emit answered(request, answer.status);
        return;
    }
    switch (fault->kind) {
    // Nothing is written and the connection stays open, so the client is left to its own timeout.
    case FaultKind::Stall:
        return;
    case FaultKind::Status500:
        reply(socket, Answer{500, dump(detail("Internal error")), {}});
        return;
    // The length header fits the shortened body, so the transfer itself succeeds and the failure
    // shows up when the client parses the JSON.
    case FaultKind::MalformedJson:
        reply(socket, Answer{200, QByteArray("{\"version\": "), {}});
        return;
    case FaultKind::Unauthorized:
        reply(socket, Answer{401, dump(detail("Unauthorized")), {}});
        return;
    // The request takes effect in the stored state before the connection breaks, so the client
    // cannot tell from the error whether its change was made. That is the case a repeated write
    // has to cope with.
    case FaultKind::DropAfterApply:
        handle(request);
        socket->abort();
        return;
    case FaultKind::CutAfterApply: {
        // An answer begun is never sent again by the client's HTTP layer: it sees the connection
        // close before the announced length and fails the call.
        const Answer answer = handle(request);
        // The head announces the full length while half the body follows, rounded down: 7 of 15
        // bytes. disconnectFromHost() lets pending bytes go out first, where abort() would discard
        // them.
        socket->write(answerHead(answer) + answer.body.left(answer.body.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    // The same hundred ids, ending in 000000000000 to 000000000099, come back whatever the query
    // asks for, so a client that keeps requesting further pages meets nothing new.
    case FaultKind::EndlessPage: {
        Json page = Json::array();
        for (int i = 0; i < 100; ++i) {
            const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
            page.push_back(Json{{"id", id.toStdString()}, {"version", 1}, {"document", Json{{"id", id.toStdString()}}},
                                {"deleted", false}});
        }
        reply(socket, Answer{200, dump(page), {}});
        return;
    }
    case FaultKind::RawBody:
        reply(socket, Answer{200, fault->body, {}});
        return;
    case FaultKind::Chunked: {
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType
                                + "\r\nTransfer-Encoding: chunked\r\nConnection: keep-alive\r\n\r\n";
        // Frames one piece as its size in hexadecimal, the bytes and a line end. A body of 70000
        // bytes gives pieces of 65536 ("10000") and 4464 ("1170"), since mid() stops at the end of
        // the body. The lambda holds its own copy of the body because the timer below uses it
        // after this call has returned.
        const auto chunkAt = [body = fault->body](qsizetype at) {
            const QByteArray chunk = body.mid(at, 65536);
            return QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        };
        if (fault->delayMs > 0) {
            // One chunk per delay, as a slow service streams: the client can stop it midway.
            socket->write(head);
            // The socket owns the timer, so a client that hangs up midway also ends the stream
            // when the socket is deleted.
            auto* pace = new QTimer(socket);
            const qsizetype size = fault->body.size();
            connect(pace, &QTimer::timeout, socket, [socket, pace, chunkAt, size, at = qsizetype(0)]() mutable {
                if (at >= size) {
                    // The chunk of size zero marks the end of the body. It gets a tick of its own,
                    // after the last piece has gone out.
                    socket->write("0\r\n\r\n");
                    pace->stop();
                } else {
                    socket->write(chunkAt(at));
                    at += 65536;
                }
                socket->flush();
            });
            pace->start(fault->delayMs);
            return;
        }
        QByteArray answer = head;
        for (qsizetype at = 0; at < fault->body.size(); at += 65536) {
            answer += chunkAt(at);
        }
        socket->write(answer + "0\r\n\r\n");
        socket->flush();
        return;
    }
    // The announced length comes from the fault and is independent of the body sent with it. The
    // connection stays open, so when the length is larger the client goes on waiting for the rest.
    case FaultKind::ClaimedLength:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType + "\r\nContent-Length: "
                      + QByteArray::number(fault->claimedLength) + "\r\n\r\n" + fault->body);
        socket->flush();
        return;
    case FaultKind::Status:
        reply(socket, Answer{fault->status, fault->body.isEmpty() ? dump(detail("Refused")) : fault->body, {}});
        return;
    case FaultKind::HtmlPage: {
        const QByteArray page =
            fault->body.isEmpty()
                ? QByteArray("<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>"
                             "<body><h1>Bad Gateway</h1><p>The upstream server is unavailable.</p></body></html>\n")
                : fault->body;
        // A status of 0 stands for "not set" and becomes 502. The content type is given here
        // because answerHead() would otherwise use the service's usual one.
        reply(socket, Answer{fault->status == 0 ? 502 : fault->status, page, {}, "text/html; charset=utf-8"});
        return;
    }
    case FaultKind::WholeList:
        // The flag is up for this one handle() call and lowered straight after, so requests that
        // meet no such fault are answered as usual.
        m_wholeList = true;
        reply(socket, handle(request));
        m_wholeList = false;
        return;
    case FaultKind::Redirect:
        reply(socket, Answer{302, QByteArray("{}"), {{"Location", (baseUrl() + QStringLiteral("/api/v1/me")).toLatin1()}}});
        return;
    case FaultKind::Delay: {
        // The client may hang up during the delay and the socket be deleted; the guarded pointer
        // then reads null and the answer is dropped, although handle() has still applied the
        // request. The request is captured by value because the caller's object is gone by then.
        // With the service as context, the timer does not fire after its destruction.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(fault->delayMs, this, [this, guarded, request] {
            // The answer is computed when it is sent, as a slow service would.
            const Answer answer = handle(request);
            if (guarded) {
                reply(guarded, answer);
            }
        });
        return;
    }
    }
}

void FakeService::reply(QTcpSocket* socket, const Answer& answer)
{
    socket->write(answerHead(answer) + answer.body);
    socket->flush();
}

// Kept apart from reply() so that a fault can send a correct head with a shortened body.
// Content-Length counts the whole body of the answer.
QByteArray FakeService::answerHead(const Answer& answer) const
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    head += "Content-Type: " + (answer.contentType.isEmpty() ? m_contentType : answer.contentType) + "\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    for (const auto& [name, value] : answer.extraHeaders) {
        head += name + ": " + value + "\r\n";
    }
    head += "Connection: keep-alive\r\n\r\n";
    return head;
}

// Gives the account behind the token, or nothing when the header is missing, uses another scheme
// or carries an unknown token. The 7 is the length of "Bearer " with its space.
std::optional<QString> FakeService::bearerEmail(const Request& request) const
{
    const QByteArray authorization = request.header("authorization");
    if (!authorization.startsWith("Bearer ")) {
        return std::nullopt;
    }
    const auto it = m_tokens.constFind(QString::fromLatin1(authorization.mid(7)));
    if (it == m_tokens.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

FakeService::Answer FakeService::signInAnswer(const QString& email)
{
    const QString token = issueToken(email);
    Json answer = Json::object();
    answer["token"] = token.toStdString();
    // The override changes the address the client is told, while the token stays bound to the real
    // account. A test can so present a sign-in that answers for somebody else.
    answer["email"] = m_emailOverride.value_or(email).toStdString();
    answer["expiresAt"] = "2099-01-01T00:00:00.000Z";
    return Answer{200, dump(answer), {}};
}

// Computes the answer and applies the request's effects without touching a socket, which lets
// dispatch() delay, cut or discard the result. The tests run from top to bottom and the first
// match returns, so their order matters where paths overlap.
FakeService::Answer FakeService::handle(const Request& request)
{
    const QString& path = request.path;
    const std::optional<Json> body = parseBody(request.body);
    // Routes that read this object need no check of their own: a body that is missing, unreadable
    // or not a JSON object appears as an empty object. Routes that must refuse such a body look at
    // the optional itself.
    const Json object = body && body->is_object() ? *body : Json::object();
    const std::optional<QString> email = bearerEmail(request);
    const Answer unauthorized{401, dump(detail("Unauthorized")), {}};

    if (path == u"/t/" || path == u"/t") {
        return publicPage(request);
    }
    // Routes set by a test come before the built-in ones below and can replace them. The first
    // matching prefix decides: when its function returns nothing the answer is 404, and the
    // built-in route is not tried.
    for (const auto& [prefix, route] : m_routes) {
        if (path.startsWith(prefix)) {
            const std::optional<RouteAnswer> answer = route(request);
            return answer ? Answer{answer->status, answer->body, {}} : Answer{404, dump(detail("Not found")), {}};
        }
    }

    if (path == u"me") {
        if (!email) {
            return unauthorized;
        }
        return Answer{200, dump(Json{{"username", email->toStdString()}}), {}};
    }
    if (path == u"auth/config") {
        return Answer{200, dump(m_signInConfig), {}};
    }
    // The administrator endpoints answer only a token with the administrator capability: the
    // dashboard button of the client is no access right.
    if (path.startsWith(u"admin/")) {
        // An unknown caller gets 401 and a known one without the capability 403, so a client can
        // tell signing in again from lacking the right.
        if (!email) {
            return unauthorized;
        }
        if (!holdsAdminCapability(request, *email)) {
            return Answer{403, dump(detail("Administrator access is required.")), {}};
        }
        return handleAdmin(request);
    }
    if (path == u"auth/email/start") {
        const QString address = textOf(object, "email");
        if (address.isEmpty()) {
            return Answer{400, dump(detail("Enter your email address.")), {}};
        }
        if (!m_passwords.contains(address)) {
            // An address seen for the first time becomes an account with an empty password.
            // Sign-in by password refuses such an account until auth/password has set one.
            m_passwords.insert(address, QString());
        }
        const QString challenge = QStringLiteral("challenge-%1").arg(++m_counter);
        // Gives six digits that differ from one challenge to the next yet are the same on every
        // run: the product is reduced to 0 through 899999 and then raised by 100000. A counter of
        // 1 gives 107919, and 114 gives 102766.
        m_lastCode = QStringLiteral("%1").arg(100000 + m_counter * 7919 % 900000);
        m_challenges.insert(challenge, address);
        m_codes.insert(challenge, m_lastCode);
        return Answer{200, dump(Json{{"challengeId", challenge.toStdString()}, {"resendAfter", 30}}), {}};
    }
    if (path == u"auth/email/verify") {
        const QString challenge = textOf(object, "challengeId");
        // The contains() check is needed because value() returns an empty string for an unknown
        // challenge, which could equal an empty code. A wrong code leaves the challenge in place
        // for another try; the right one uses it up.
        if (!m_codes.contains(challenge) || m_codes.value(challenge) != textOf(object, "code")) {
            return Answer{400, dump(detail("The code is not valid.")), {}};
        }
        m_codes.remove(challenge);
        return signInAnswer(m_challenges.take(challenge));
    }
    if (path == u"auth/session" && request.method == "POST") {
        const QByteArray authorization = request.header("authorization");
        if (!authorization.startsWith("Basic ") || request.header("x-brevanto-client").isEmpty()) {
            return unauthorized;
        }
        const QString credentials = QString::fromUtf8(QByteArray::fromBase64(authorization.mid(6)));
        // Splits at the first colon, so a password may contain colons itself: "ana:x:y" is the
        // user "ana" with the password "x:y". Without a colon the position is -1, which the
        // condition below refuses.
        const qsizetype colon = credentials.indexOf(u':');
        const QString user = credentials.left(colon);
        const QString password = credentials.mid(colon + 1);
        if (colon < 0 || !m_passwords.contains(user) || m_passwords.value(user).isEmpty()
            || m_passwords.value(user) != password) {
            return unauthorized;
        }
        return signInAnswer(user);
    }
    if (path == u"auth/social/start") {
        const QString transaction = QStringLiteral("transaction-%1").arg(++m_counter);
        // The verifier is kept under the transaction, and auth/social/complete must present the
        // same one. This ties the end of a sign-in to the client that began it.
        m_transactions.insert(transaction, textOf(object, "verifier"));
        const QString url = m_authorizationUrl.value_or(
            baseUrl() + QStringLiteral("/api/v1/auth/social/authorize?transaction=") + transaction);
        return Answer{
            200, dump(Json{{"authorizationUrl", url.toStdString()}, {"transaction", transaction.toStdString()}}), {}};
    }
    if (path == u"auth/social/complete") {
        const QString transaction = textOf(object, "transaction");
        if (!m_transactions.contains(transaction) || m_transactions.value(transaction) != textOf(object, "verifier")) {
            return Answer{400, dump(detail("This sign-in has expired. Please start again.")), {}};
        }
        // Each transaction completes once. The account is a fixed address, since no real provider
        // takes part.
        m_transactions.remove(transaction);
        return signInAnswer(QStringLiteral("social@example.com"));
    }
    if (path == u"auth/profile") {
        if (!email) {
            return unauthorized;
        }
        // The index operator creates an empty profile on first access, so a new account can be
        // read before it has stored anything. POST replaces both texts together, and both methods
        // then answer with the whole profile.
        auto& profile = m_profiles[*email];
        if (request.method == "POST") {
            profile = {textOf(object, "displayName"), textOf(object, "city")};
        }
        Json answer = Json::object();
        answer["email"] = email->toStdString();
        answer["displayName"] = profile.first.toStdString();
        answer["city"] = profile.second.toStdString();
        answer["hasPassword"] = !m_passwords.value(*email).isEmpty();
        answer["providers"] = Json::array();
        for (const QString& provider : m_providers.value(*email)) {
            answer["providers"].push_back(provider.toStdString());
        }
        // The field is present in each answer and is null until billing details have been stored.
        answer["billing"] = m_billing.contains(*email) ? m_billing.value(*email) : Json(nullptr);
        return Answer{200, dump(answer), {}};
    }
    if (path == u"auth/profile/billing") {
        if (!email) {
            return unauthorized;
        }
        if (request.method != "POST" || !body || !body->is_object()) {
            return Answer{400, dump(detail("The billing details cannot be read.")), {}};
        }
        // The service keeps the eight texts it knows, whatever else the body carries.
        Json billing = Json::object();
        for (const char* key : {"name", "address", "taxId", "email", "country", "bankAccount", "postalCode", "city"}) {
            if ((*body).contains(key) && !(*body)[key].is_string()) {
                return Answer{400, dump(detail("The billing details cannot be read.")), {}};
            }
            billing[key] = textOf(*body, key).toStdString();
        }
        // Accepts an empty text or two capital letters: "NL" passes, "nl" and "NLD" do not.
        // Nothing has been stored at this point, so a refusal leaves the earlier details
        // unchanged.
        static const QRegularExpression country(QStringLiteral("^([A-Z]{2})?$"));
        if (!country.match(textOf(billing, "country")).hasMatch()) {
            return Answer{400, dump(detail("Use a two-letter country code.")), {}};
        }
        m_billing.insert(*email, billing);
        // Answers with the full profile by running the request again as a GET. The copy keeps the
        // headers, so the same token identifies the account.
        Request profile = request;
        profile.method = "GET";
        profile.path = QStringLiteral("auth/profile");
        profile.body.clear();
        return handle(profile);
    }
    if (path == u"invoices" || path.startsWith(u"invoices/")) {
        if (!email) {
            return unauthorized;
        }
        return handleInvoices(request, *email);
    }
    if (path == u"auth/password") {
        if (!email) {
            return unauthorized;
        }
        const QString current = m_passwords.value(*email);
        // An account without a password may set its first one without naming a current one.
        if (!current.isEmpty() && current != textOf(object, "currentPassword")) {
            return Answer{400, dump(detail("The current password is not correct.")), {}};
        }
        m_passwords.insert(*email, textOf(object, "newPassword"));
        // The token used for the change stops working, and the answer brings a new one. Other
        // tokens of the account remain valid.
        m_tokens.remove(QString::fromLatin1(request.header("authorization").mid(7)));
        return signInAnswer(*email);
    }
    if (path == u"auth/logout") {
        // Signing out succeeds without a valid token too, so a client whose session has already
        // ended gets no error.
        if (email) {
            m_tokens.remove(QString::fromLatin1(request.header("authorization").mid(7)));
        }
        return Answer{200, QByteArray("{}"), {}};
    }
    if (path == u"auth/activity") {
        return email ? Answer{200, QByteArray("{}"), {}} : unauthorized;
    }
    if (path == u"auth/capabilities") {
        if (!email) {
            return unauthorized;
        }
        if (m_capabilitiesAnswer) {
            return Answer{200, dump(*m_capabilitiesAnswer), {}};
        }
        return Answer{200, dump(Json{{"admin", holdsAdminCapability(request, *email)}}), {}};
    }
    // Feedback needs no account: the report is confirmed with its own id.
    if (path == u"feedback" && request.method == "POST") {
        if (!body || !body->is_object() || !body->contains("id") || !(*body)["id"].is_string()) {
            return Answer{400, dump(detail("The report cannot be read.")), {}};
        }
        m_feedback.append(*body);
        return Answer{200, dump(Json{{"id", (*body)["id"]}}), {}};
    }
    if (path == u"privacy/delete") {
        if (!email) {
            return unauthorized;
        }
        if (textOf(object, "confirmationEmail") != *email) {
            return Answer{400, dump(detail("The confirmation email does not match this account.")), {}};
        }
        // A prepared answer returns before the deletion below, so the account and its data stay as
        // they were.
        if (m_deletionAnswer) {
            return Answer{200, dump(*m_deletionAnswer), {}};
        }
        m_passwords.remove(*email);
        for (auto it = m_tokens.begin(); it != m_tokens.end();) {
            // erase() returns the position after the removed entry; advancing an erased iterator
            // would be invalid. All tokens of the account go, not just the one that made the
            // request.
            it = it.value() == *email ? m_tokens.erase(it) : std::next(it);
        }
        // Records are filed by collection and id, not by account, so this empties the store for
        // all accounts.
        m_records.clear();
        return Answer{200, dump(Json{{"deleted", true}}), {}};
    }
    // Must come before the collection check below, which would otherwise take
    // "tournaments/5/publication" for a record request because its first segment is "tournaments".
    if (path == u"publications" || (path.startsWith(u"tournaments/") && path.endsWith(u"/publication"))) {
        if (!email) {
            return unauthorized;
        }
        return handlePublication(request);
    }
    const QString collection = path.section(u'/', 0, 0);
    if (collection == u"players" || collection == u"series" || collection == u"tournaments") {
        if (!email) {
            return unauthorized;
        }
        return handleRecords(request, *email);
    }
    return Answer{404, dump(detail("Not found")), {}};
}

FakeServiceThread::FakeServiceThread()
    : m_context(new QObject)
{
    m_thread.setObjectName(QStringLiteral("fake-service"));
    // The context object is the address for calls into the thread: a functor invoked on it runs
    // where it lives. It is moved while it still belongs to the constructing thread, as Qt
    // requires.
    m_context->moveToThread(&m_thread);
    m_thread.start();
    // Made on its thread, so that its server and every connection live there.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // The constructor blocks until this has run, so m_service and m_baseUrl are set before
            // another thread can read them.
            m_service = new FakeService;
            m_baseUrl = m_service->baseUrl();
        },
        Qt::BlockingQueuedConnection);
}

FakeServiceThread::~FakeServiceThread()
{
    // The service has to be deleted on its own thread, where its sockets live, and while that
    // thread's event loop still runs to take the call. Quitting first would leave this blocking
    // call waiting for ever. wait() then keeps the thread object alive until the thread has ended.
    QMetaObject::invokeMethod(
        m_context, [service = m_service] { delete service; }, Qt::BlockingQueuedConnection);
    m_context->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

// Runs the step on the service's thread, between requests rather than during one, and returns when
// it is done; that is why a reference to the step is enough. Calling this from the service's
// thread, for instance inside another step, would deadlock.
void FakeServiceThread::configure(const std::function<void(FakeService&)>& step)
{
    QMetaObject::invokeMethod(
        m_context, [this, &step] { step(*m_service); }, Qt::BlockingQueuedConnection);
}

} // namespace bv::store::testing
