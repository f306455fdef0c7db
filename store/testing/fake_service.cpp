#include "store/testing/fake_service.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace bv::store::testing {

namespace {

using core::Json;

QByteArray dump(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}

std::optional<Json> parseBody(const QByteArray& body)
{
    try {
        return core::parseJson(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString textOf(const Json& object, const char* key)
{
    if (object.is_object() && object.contains(key) && object[key].is_string()) {
        return QString::fromStdString(object[key].get<std::string>());
    }
    return {};
}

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

Json detail(const char* text)
{
    return Json{{"detail", text}};
}

// The parameters of a query as sent, decoded one by one ("+" stays a plus sign).
QHash<QString, QString> queryParameters(const QString& encodedQuery)
{
    QHash<QString, QString> parameters;
    for (const QString& item : encodedQuery.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        const QString name = equals < 0 ? item : item.left(equals);
        const QString value = equals < 0 ? QString() : item.mid(equals + 1);
        parameters.insert(QUrl::fromPercentEncoding(name.toLatin1()), QUrl::fromPercentEncoding(value.toLatin1()));
    }
    return parameters;
}

} // namespace

FakeService::FakeService(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeService::onNewConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

FakeService::~FakeService()
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        it.key()->disconnect(this);
    }
}

void FakeService::shutdown()
{
    m_server.close();
    const QList<QTcpSocket*> sockets = m_connections.keys();
    for (QTcpSocket* socket : sockets) {
        socket->abort();
    }
}

QString FakeService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void FakeService::addAccount(const QString& email, const QString& password)
{
    m_passwords.insert(email, password);
}

QString FakeService::issueToken(const QString& email)
{
    QByteArray bytes(32, Qt::Uninitialized);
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
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Without this, every answer waits out the peer's delayed acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connections.insert(socket, Connection{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeService::onReadyRead(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    it->buffer.append(socket->readAll());
    for (;;) {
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
        if (buffer.size() < end + 4 + length) {
            return;
        }
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);

        const QUrl url(QString::fromLatin1(requestLine.value(1)));
        QString path = url.path(QUrl::FullyDecoded);
        const QString prefix = QStringLiteral("/api/v1/");
        request.path = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
        request.query = url.query(QUrl::FullyDecoded);
        request.encodedQuery = url.query(QUrl::FullyEncoded);
        m_requests.append(request);
        dispatch(socket, request);
        if (!m_connections.contains(socket)) {
            return; // the fault closed the connection
        }
    }
}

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
        reply(socket, handle(request));
        return;
    }
    switch (fault->kind) {
    case FaultKind::Stall:
        return;
    case FaultKind::Status500:
        reply(socket, Answer{500, dump(detail("Internal error")), {}});
        return;
    case FaultKind::MalformedJson:
        reply(socket, Answer{200, QByteArray("{\"version\": "), {}});
        return;
    case FaultKind::Unauthorized:
        reply(socket, Answer{401, dump(detail("Unauthorized")), {}});
        return;
    case FaultKind::DropAfterApply:
        handle(request);
        socket->abort();
        return;
    case FaultKind::CutAfterApply: {
        // An answer begun is never sent again by the client's HTTP layer: it sees the connection
        // close before the announced length and fails the call.
        const Answer answer = handle(request);
        socket->write(answerHead(answer) + answer.body.left(answer.body.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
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
        QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType
                            + "\r\nTransfer-Encoding: chunked\r\nConnection: keep-alive\r\n\r\n";
        for (qsizetype at = 0; at < fault->body.size(); at += 65536) {
            const QByteArray chunk = fault->body.mid(at, 65536);
            answer += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        socket->write(answer + "0\r\n\r\n");
        socket->flush();
        return;
    }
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
        reply(socket, Answer{fault->status == 0 ? 502 : fault->status, page, {}, "text/html; charset=utf-8"});
        return;
    }
    case FaultKind::Redirect:
        reply(socket, Answer{302, QByteArray("{}"), {{"Location", (baseUrl() + QStringLiteral("/api/v1/me")).toLatin1()}}});
        return;
    case FaultKind::Delay: {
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
    answer["email"] = m_emailOverride.value_or(email).toStdString();
    answer["expiresAt"] = "2099-01-01T00:00:00.000Z";
    return Answer{200, dump(answer), {}};
}

FakeService::Answer FakeService::handle(const Request& request)
{
    const QString& path = request.path;
    const std::optional<Json> body = parseBody(request.body);
    const Json object = body && body->is_object() ? *body : Json::object();
    const std::optional<QString> email = bearerEmail(request);
    const Answer unauthorized{401, dump(detail("Unauthorized")), {}};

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
            m_passwords.insert(address, QString());
        }
        const QString challenge = QStringLiteral("challenge-%1").arg(++m_counter);
        m_lastCode = QStringLiteral("%1").arg(100000 + m_counter * 7919 % 900000);
        m_challenges.insert(challenge, address);
        m_codes.insert(challenge, m_lastCode);
        return Answer{200, dump(Json{{"challengeId", challenge.toStdString()}, {"resendAfter", 30}}), {}};
    }
    if (path == u"auth/email/verify") {
        const QString challenge = textOf(object, "challengeId");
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
        m_transactions.remove(transaction);
        return signInAnswer(QStringLiteral("social@example.com"));
    }
    if (path == u"auth/profile") {
        if (!email) {
            return unauthorized;
        }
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
        static const QRegularExpression country(QStringLiteral("^([A-Z]{2})?$"));
        if (!country.match(textOf(billing, "country")).hasMatch()) {
            return Answer{400, dump(detail("Use a two-letter country code.")), {}};
        }
        m_billing.insert(*email, billing);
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
        if (!current.isEmpty() && current != textOf(object, "currentPassword")) {
            return Answer{400, dump(detail("The current password is not correct.")), {}};
        }
        m_passwords.insert(*email, textOf(object, "newPassword"));
        m_tokens.remove(QString::fromLatin1(request.header("authorization").mid(7)));
        return signInAnswer(*email);
    }
    if (path == u"auth/logout") {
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
        if (m_deletionAnswer) {
            return Answer{200, dump(*m_deletionAnswer), {}};
        }
        m_passwords.remove(*email);
        for (auto it = m_tokens.begin(); it != m_tokens.end();) {
            it = it.value() == *email ? m_tokens.erase(it) : std::next(it);
        }
        m_records.clear();
        return Answer{200, dump(Json{{"deleted", true}}), {}};
    }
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

std::optional<FakeService::Publication> FakeService::publication(const QString& tournamentId) const
{
    const auto it = m_publications.find(tournamentId);
    return it == m_publications.end() ? std::nullopt : std::optional<Publication>(it->second);
}

void FakeService::setPublication(const QString& tournamentId, const Publication& publication)
{
    m_publications[tournamentId] = publication;
}

FakeService::Answer FakeService::handlePublication(const Request& request)
{
    auto pageJson = [](const QString& id, const Publication& page) {
        Json item = Json::object();
        item["id"] = id.toStdString();
        item["sourceVersion"] = page.sourceVersion;
        item["format"] = page.format;
        item["updatedAt"] = page.updatedAt.toStdString();
        return item;
    };
    if (request.path == u"publications") {
        if (request.method != "GET") {
            return Answer{405, dump(detail("Method not allowed")), {}};
        }
        Json list = Json::array();
        for (const auto& [id, page] : m_publications) {
            list.push_back(pageJson(id, page));
        }
        return Answer{200, dump(list), {}};
    }
    const QString id = request.path.section(u'/', 1, -2);
    const std::optional<Json> body = parseBody(request.body);
    if (request.method != "PUT" || id.isEmpty() || id.contains(u'/') || !body || !body->is_object()
        || !body->contains("visible") || !(*body)["visible"].is_boolean()) {
        return Answer{400, dump(detail("Malformed publication.")), {}};
    }
    if (!(*body)["visible"].get<bool>()) {
        m_publications.erase(id);
        return Answer{200, dump(Json{{"visible", false}}), {}};
    }
    if (!body->contains("baseVersion") || !(*body)["baseVersion"].is_number_integer() || !body->contains("view")
        || !(*body)["view"].is_object()) {
        return Answer{400, dump(detail("Malformed publication.")), {}};
    }
    // The page shows the service's copy of the tournament, so it must be the copy the view was built from.
    const auto& tournaments = m_records["tournaments"];
    const auto record = tournaments.find(id);
    const qint64 baseVersion = (*body)["baseVersion"].get<qint64>();
    if (record == tournaments.end() || record->second.deleted || record->second.version != baseVersion) {
        return Answer{409, dump(detail("The tournament changed on the service.")), {}};
    }
    Publication& page = m_publications[id];
    page.sourceVersion = baseVersion;
    page.format = 1;
    page.updatedAt = m_publicationTime;
    page.view = (*body)["view"];
    return Answer{200, dump(pageJson(id, page)), {}};
}

FakeService::Answer FakeService::handleRecords(const Request& request, const QString&)
{
    const QString collection = request.path.section(u'/', 0, 0);
    auto& records = m_records[collection];
    auto recordJson = [](const QString& id, const Record& record) {
        Json item = Json::object();
        item["id"] = id.toStdString();
        item["version"] = record.version;
        item["document"] = record.document;
        item["deleted"] = record.deleted;
        return item;
    };

    if (request.method == "GET") {
        const QUrlQuery query(request.query);
        const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
        const bool includeDeleted = query.queryItemValue(QStringLiteral("includeDeleted")) == u"true";
        Json page = Json::array();
        int index = 0;
        for (const auto& [id, record] : records) {
            if (record.deleted && !includeDeleted) {
                continue;
            }
            if (index >= offset && index < offset + 100) {
                page.push_back(recordJson(id, record));
            }
            ++index;
        }
        return Answer{200, dump(page), {}};
    }
    if (request.method == "PUT") {
        const QString id = request.path.section(u'/', 1);
        const std::optional<Json> body = parseBody(request.body);
        if (id.isEmpty() || id.contains(u'/') || !body || !body->is_object() || !body->contains("baseVersion")
            || !(*body)["baseVersion"].is_number_integer() || !body->contains("document")) {
            return Answer{400, dump(detail("Malformed upload.")), {}};
        }
        const QString operationId = textOf(*body, "operationId");
        if (const auto done = m_operations.constFind(operationId); done != m_operations.constEnd()) {
            return Answer{200, *done, {}};
        }
        const qint64 current = records.count(id) ? records[id].version : 0;
        if ((*body)["baseVersion"].get<qint64>() != current) {
            if (!records.count(id)) {
                return Answer{409, QByteArray("{}"), {}};
            }
            return Answer{409, dump(Json{{"current", recordJson(id, records[id])}}), {}};
        }
        Record& record = records[id];
        record.version = current + 1;
        record.document = (*body)["document"];
        record.deleted = body->value("deleted", false);
        const QByteArray answer = dump(Json{{"version", record.version}});
        m_operations.insert(operationId, answer);
        return Answer{200, answer, {}};
    }
    return Answer{404, dump(detail("Not found")), {}};
}

void FakeService::setBilling(const QString& email, const std::optional<Json>& billing)
{
    if (billing) {
        m_billing.insert(email, *billing);
    } else {
        m_billing.remove(email);
    }
}

std::optional<Json> FakeService::billing(const QString& email) const
{
    const auto it = m_billing.constFind(email);
    return it == m_billing.constEnd() ? std::nullopt : std::optional<Json>(*it);
}

Json FakeService::issueInvoice(const Json& draft)
{
    Json invoice = draft;
    const QString series = textOf(draft, "series").isEmpty() ? QStringLiteral("INV") : textOf(draft, "series");
    const int number = ++m_invoiceNumbers[series];
    const QDateTime at =
        QDateTime::fromString(m_invoiceTime, Qt::ISODateWithMs).toUTC().addSecs(60 * qint64(m_invoices.size()));
    invoice["number"] = QStringLiteral("%1-%2").arg(series).arg(number, 4, 10, QLatin1Char('0')).toStdString();
    invoice["issuedAt"] = at.toString(Qt::ISODateWithMs).toStdString();
    invoice["issueDate"] = at.date().toString(Qt::ISODate).toStdString();
    invoice["originalId"] = "";
    invoice["originalNumber"] = "";
    return invoice;
}

FakeService::Answer FakeService::handleInvoices(const Request& request, const QString&)
{
    const auto find = [this](const QString& id) -> Json* {
        for (Json& invoice : m_invoices) {
            if (textOf(invoice, "id") == id) {
                return &invoice;
            }
        }
        return nullptr;
    };
    if (request.path == u"invoices" && request.method == "GET") {
        const QString tournament = queryParameters(request.encodedQuery).value(QStringLiteral("tournamentId"));
        Json list = Json::array();
        for (const Json& invoice : m_invoices) {
            if (textOf(invoice, "tournamentId") == tournament) {
                list.push_back(invoice);
            }
        }
        return Answer{200, dump(list), {}};
    }
    const std::optional<Json> body = parseBody(request.body);
    if (request.method != "POST" || !body || !body->is_object()) {
        return Answer{400, dump(detail("The invoice request cannot be read.")), {}};
    }
    if (request.path == u"invoices") {
        const QString id = textOf(*body, "id");
        if (id.isEmpty() || textOf(*body, "tournamentId").isEmpty() || !body->contains("lines")
            || !(*body)["lines"].is_array() || (*body)["lines"].empty()) {
            return Answer{400, dump(detail("The invoice draft is incomplete.")), {}};
        }
        // The draft's id is the request id: a repeated request gets the invoice it already made.
        if (const Json* issued = find(id)) {
            return Answer{200, dump(*issued), {}};
        }
        m_invoices.append(issueInvoice(*body));
        return Answer{200, dump(m_invoices.last()), {}};
    }
    const QStringList parts = request.path.split(u'/');
    if (parts.size() != 3 || parts[2] != u"cancel") {
        return Answer{404, dump(detail("Not found")), {}};
    }
    const QString originalId = parts[1];
    const QString requestId = textOf(*body, "id");
    if (requestId.isEmpty() || textOf(*body, "reason").trimmed().isEmpty()) {
        return Answer{400, dump(detail("Enter a cancellation reason.")), {}};
    }
    if (const Json* done = find(requestId)) {
        if (textOf(*done, "originalId") == originalId) {
            return Answer{200, dump(*done), {}};
        }
        return Answer{409, dump(detail("This request id is already used.")), {}};
    }
    const Json* original = find(originalId);
    if (!original) {
        return Answer{404, dump(detail("Invoice not found.")), {}};
    }
    if (!textOf(*original, "originalId").isEmpty()) {
        return Answer{409, dump(detail("A cancellation invoice cannot be cancelled.")), {}};
    }
    for (const Json& invoice : m_invoices) {
        if (textOf(invoice, "originalId") == originalId) {
            return Answer{409, dump(detail("This invoice is already cancelled.")), {}};
        }
    }
    Json draft = *original;
    for (const char* key : {"number", "issuedAt", "issueDate", "originalId", "originalNumber"}) {
        draft.erase(key);
    }
    draft["id"] = requestId.toStdString();
    Json cancellation = issueInvoice(draft);
    cancellation["originalId"] = originalId.toStdString();
    cancellation["originalNumber"] = (*original)["number"];
    cancellation["reason"] = textOf(*body, "reason").toStdString();
    m_invoices.append(cancellation);
    return Answer{200, dump(cancellation), {}};
}

bool FakeService::holdsAdminCapability(const Request& request, const QString& email) const
{
    const QString token = QString::fromLatin1(request.header("authorization").mid(7));
    const auto grant = m_tokenAdmins.constFind(token);
    return grant != m_tokenAdmins.constEnd() ? *grant : m_admins.value(email);
}

namespace {

std::optional<QDateTime> accountTime(const Json& account, const char* key)
{
    const QString text = textOf(account, key);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

bool activeWithin(const Json& account, const QDateTime& now, int days)
{
    const std::optional<QDateTime> last = accountTime(account, "lastActiveAt");
    return last && last->secsTo(now) <= qint64(days) * 86400;
}

// A small deterministic spread of a day's figures, so overlapping periods agree.
qint64 dayFigure(qint64 dayNumber, int base, int spread)
{
    const qint64 weekday = dayNumber % 7;
    return base + (dayNumber * 37 % spread) + (weekday == 5 || weekday == 6 ? -base / 3 : 0);
}

Json segment(const char* key, const char* label, qint64 users)
{
    return Json{{"key", key}, {"label", label}, {"users", users}};
}

} // namespace

FakeService::Answer FakeService::handleAdmin(const Request& request)
{
    if (request.method != "GET") {
        return Answer{405, dump(detail("Method not allowed")), {}};
    }
    const QHash<QString, QString> parameters = queryParameters(request.encodedQuery);
    if (request.path == u"admin/analytics") {
        const QString days = parameters.value(QStringLiteral("days"));
        if (days != u"7" && days != u"30" && days != u"90" && days != u"365") {
            return Answer{400, dump(detail("Choose a period of 7, 30, 90 or 365 days.")), {}};
        }
        const Json answer = m_analyticsAnswer ? m_analyticsAnswer(days.toInt()) : sampleAnalytics(days.toInt(), m_adminTime);
        return Answer{200, dump(answer), {}};
    }
    if (request.path != u"admin/dashboard") {
        return Answer{404, dump(detail("Not found")), {}};
    }
    const QString activity = parameters.value(QStringLiteral("activity"));
    const QString sort = parameters.value(QStringLiteral("sort"));
    const QString focus = parameters.value(QStringLiteral("focus"));
    bool offsetRead = false;
    const int offset = parameters.value(QStringLiteral("offset")).toInt(&offsetRead);
    const int limit = parameters.value(QStringLiteral("limit")).toInt();
    if (!QStringList{QStringLiteral("all"), QStringLiteral("7d"), QStringLiteral("30d"), QStringLiteral("never")}.contains(activity)
        || !QStringList{QStringLiteral("active"), QStringLiteral("registered"), QStringLiteral("email")}.contains(sort)
        || (focus != u"all" && focus != u"unverified") || parameters.value(QStringLiteral("tier")) != u"all"
        || !parameters.contains(QStringLiteral("query")) || !offsetRead || offset < 0 || limit < 1 || limit > 100) {
        return Answer{400, dump(detail("Malformed dashboard request.")), {}};
    }
    const QDateTime now = QDateTime::fromString(m_adminTime, Qt::ISODateWithMs);
    const QString query = parameters.value(QStringLiteral("query")).trimmed();

    QList<Json> matching;
    qint64 active7 = 0;
    qint64 unverified = 0;
    for (const Json& account : m_adminAccounts) {
        const bool verified = account.contains("verified") && account["verified"] == Json(true);
        active7 += activeWithin(account, now, 7) ? 1 : 0;
        unverified += verified ? 0 : 1;
        if (!query.isEmpty() && !textOf(account, "email").contains(query, Qt::CaseInsensitive)
            && !textOf(account, "displayName").contains(query, Qt::CaseInsensitive)) {
            continue;
        }
        if ((activity == u"7d" && !activeWithin(account, now, 7)) || (activity == u"30d" && !activeWithin(account, now, 30))
            || (activity == u"never" && accountTime(account, "lastActiveAt"))) {
            continue;
        }
        if (focus == u"unverified" && verified) {
            continue;
        }
        matching.append(account);
    }
    const char* timeKey = sort == u"registered" ? "registeredAt" : "lastActiveAt";
    std::stable_sort(matching.begin(), matching.end(), [&](const Json& a, const Json& b) {
        if (sort == u"email") {
            return textOf(a, "email") < textOf(b, "email");
        }
        // Newest first; accounts without the time last.
        const std::optional<QDateTime> ta = accountTime(a, timeKey);
        const std::optional<QDateTime> tb = accountTime(b, timeKey);
        if (ta && tb) {
            return *ta > *tb;
        }
        return ta.has_value() && !tb.has_value();
    });

    Json users = Json::array();
    for (int i = offset; i < matching.size() && i < offset + limit; ++i) {
        users.push_back(matching[i]);
    }
    Json answer = Json::object();
    answer["generatedAt"] = m_adminTime.toStdString();
    answer["summary"] = Json{{"users", m_adminAccounts.size()}, {"active7", active7}, {"unverified", unverified}};
    answer["users"] = users;
    answer["total"] = matching.size();
    answer["activity"] = Json::array();
    return Answer{200, dump(answer), {}};
}

Json FakeService::sampleAnalytics(int days, const QString& generatedAt)
{
    const QDate today = QDateTime::fromString(generatedAt, Qt::ISODateWithMs).toUTC().date();
    const QDate oldest = today.addDays(-399);
    Json activity = Json::array();
    qint64 active = 0;
    qint64 registrations = 0;
    qint64 previousActive = 0;
    qint64 previousRegistrations = 0;
    for (int i = 2 * days - 1; i >= 0; --i) {
        const QDate date = today.addDays(-i);
        const bool retained = date >= oldest;
        const qint64 dayNumber = date.toJulianDay();
        const qint64 dayActive = retained ? dayFigure(dayNumber, 24, 19) : 0;
        const qint64 dayRegistrations = dayFigure(dayNumber, 3, 5) - 1;
        if (i >= days) {
            previousActive = std::max(previousActive, dayActive * 3);
            previousRegistrations += dayRegistrations;
            continue;
        }
        active = std::max(active, dayActive * 3);
        registrations += dayRegistrations;
        activity.push_back(Json{{"date", date.toString(Qt::ISODate).toStdString()},
                                {"active", dayActive},
                                {"registrations", dayRegistrations}});
    }
    const qint64 activeToday = activity.back()["active"].get<qint64>();
    Json answer = Json::object();
    answer["generatedAt"] = generatedAt.toStdString();
    answer["days"] = days;
    answer["summary"] = Json{{"active", active},
                             {"previousActive", previousActive},
                             {"registrations", registrations},
                             {"previousRegistrations", previousRegistrations},
                             {"activeToday", activeToday}};
    answer["activity"] = activity;
    const qint64 a = active;
    answer["countries"] = Json::array({segment("HU", "Hungary", a * 30 / 100),
                                       segment("DE", "Germany", a * 16 / 100),
                                       segment("AT", "Austria", a * 10 / 100),
                                       segment("SK", "Slovakia", a * 8 / 100),
                                       segment("RO", "Romania", a * 7 / 100),
                                       segment("CZ", "Czechia", a * 6 / 100),
                                       segment("PL", "Poland", a * 5 / 100),
                                       segment("HR", "Croatia", a * 4 / 100),
                                       segment("unknown", "Unknown", a * 14 / 100)});
    answer["billingCountries"] = Json::array({segment("HU", "Hungary", a * 22 / 100),
                                              segment("DE", "Germany", a * 9 / 100),
                                              segment("AT", "Austria", a * 5 / 100),
                                              segment("unknown", "Unknown", a * 64 / 100)});
    answer["platforms"] = Json::array({segment("windows", "Windows", a * 46 / 100),
                                       segment("macos", "Mac", a * 17 / 100),
                                       segment("ios", "iPhone / iPad", a * 15 / 100),
                                       segment("android", "Android", a * 12 / 100),
                                       segment("linux", "Linux / ChromeOS", a * 6 / 100),
                                       segment("unknown", "Unknown", a * 4 / 100)});
    answer["clients"] =
        Json::array({segment("app", "Native app", a * 71 / 100), segment("web", "Web browser", a * 29 / 100)});
    answer["oldestActivityDate"] = oldest.toString(Qt::ISODate).toStdString();
    answer["downloads"] = Json{{"windows", Json{{"period", days * 9}, {"total", 4180}}},
                               {"linux", Json{{"period", days}, {"total", 512}}},
                               {"ios", Json{{"period", days * 2}, {"total", 906}}},
                               {"macos", Json{{"period", nullptr}, {"total", 377}}},
                               {"appleDays", std::min(days, 28)},
                               {"latestAppleDay", today.addDays(-2).toString(Qt::ISODate).toStdString()},
                               {"appleConfigured", true},
                               {"appleImportFailed", false}};
    return answer;
}

QList<Json> FakeService::sampleAccounts(int count, const QString& now)
{
    static const char* const names[] = {"Zsófia Kovács", "Lukas Bauer", "", "Ana Popescu", "Tomáš Novák",
                                        "Marta Wiśniewska", "Ivan Horvat", "Eszter Nagy", "Jonas Weber", ""};
    static const char* const countries[] = {"HU", "DE", "AT", "", "RO", "SK", "CZ", "PL", "HR"};
    static const char* const platforms[] = {"windows", "macos", "ios", "android", "linux", ""};
    static const char* const clients[] = {"app", "web", "app", ""};
    static const char* const cities[] = {"Budapest", "München", "", "Cluj-Napoca", "Brno"};
    const QDateTime end = QDateTime::fromString(now, Qt::ISODateWithMs).toUTC();
    auto at = [&](qint64 hoursBefore) {
        return end.addSecs(-hoursBefore * 3600).toString(Qt::ISODateWithMs).toStdString();
    };
    QList<Json> accounts;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(names[i % 10]);
        const QString local = name.isEmpty() ? QStringLiteral("player%1").arg(i)
                                             : name.section(u' ', 0, 0).toLower() + QStringLiteral(".%1").arg(i);
        Json account = Json::object();
        account["email"] = (local + QStringLiteral("@example.com")).toStdString();
        account["displayName"] = name.toStdString();
        account["verified"] = i % 5 != 3;
        account["registeredAt"] = at(24 * (20 + i * 11 % 700) + i % 24);
        account["lastSignInAt"] = at(24 * (i * 3 % 40) + 5);
        if (i % 9 != 4) {
            account["lastActiveAt"] = at(24 * (i * 3 % 40) + i % 12);
            account["lastSyncAt"] = at(24 * (i * 3 % 40) + 20);
        }
        account["tournaments"] = i * 7 % 23;
        account["players"] = i * 13 % 180;
        account["country"] = countries[i % 9];
        account["countryObservedAt"] = at(24 * (i * 3 % 40) + 2);
        account["platform"] = platforms[i % 6];
        account["client"] = clients[i % 4];
        account["city"] = cities[i % 5];
        accounts.append(account);
    }
    return accounts;
}

} // namespace bv::store::testing
