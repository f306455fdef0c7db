#include "store/service_client.h"

#include "core/uuid.h"
#include "store/task.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUnhandledException>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <typeinfo>

#ifndef BREVANTO_SERVICE_URL
#define BREVANTO_SERVICE_URL "https://brevanto.app"
#endif
#ifndef BREVANTO_SERVICE_LEGACY_URL
#define BREVANTO_SERVICE_LEGACY_URL ""
#endif

namespace bv::store {

namespace {

Q_LOGGING_CATEGORY(lcErrors, "bv.store.errors")

const char GenericFailureMessage[] = "Something went wrong. Please try again.";

QString withoutTrailingSlashes(QString text)
{
    static const QRegularExpression trailing(QStringLiteral("/+$"));
    return text.remove(trailing);
}

QByteArray charsetOf(const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith("charset=")) {
            QByteArray name = item.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) {
                name = name.mid(1, name.size() - 2);
            }
            return name;
        }
    }
    return {};
}

} // namespace

QString userErrorMessage(const std::exception& error)
{
    if (dynamic_cast<const ConnectionError*>(&error) || dynamic_cast<const TimeoutError*>(&error)) {
        return QString::fromUtf8(ConnectionUnavailableMessage);
    }
    if (const auto* known = dynamic_cast<const core::Error*>(&error); known && !known->message().isEmpty()) {
        return known->message();
    }
    // A failure without a sentence of ours may describe internals (a file path, a database text): the
    // organizer reads a plain sentence, the log keeps the description.
    qCWarning(lcErrors) << "A failure without a user sentence:" << typeid(error).name() << error.what();
    return QString::fromUtf8(GenericFailureMessage);
}

QString userErrorMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException& wrapped) {
        // What a worker threw that was not one of ours, carried across the future.
        if (wrapped.exception()) {
            return userErrorMessage(wrapped.exception());
        }
        qCWarning(lcErrors) << "A failure without a user sentence: an unhandled exception";
        return QString::fromUtf8(GenericFailureMessage);
    } catch (const std::exception& e) {
        return userErrorMessage(e);
    } catch (...) {
        qCWarning(lcErrors) << "A failure without a user sentence: an exception of unknown type";
        return QString::fromUtf8(GenericFailureMessage);
    }
}

QString builtInServiceUrl()
{
    return QStringLiteral(BREVANTO_SERVICE_URL);
}

QString legacyServiceUrl()
{
    return QStringLiteral(BREVANTO_SERVICE_LEGACY_URL);
}

std::optional<QString> serviceUrlFromEnvironment()
{
#ifdef BV_TEST_HOOKS
    const QString address = qEnvironmentVariable("BREVANTO_SERVICE_URL");
    if (!address.isEmpty()) {
        return address;
    }
#endif
    return std::nullopt;
}

QString serviceUrl()
{
    return serviceUrlFromEnvironment().value_or(builtInServiceUrl());
}

QString normalizeServiceBaseUrl(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        throw core::FormatError(QStringLiteral("Enter a valid HTTPS server address."));
    }
    if (scheme == u"http") {
        const QString host = url.host();
        if (host != u"localhost" && host != u"127.0.0.1" && host != u"::1") {
            throw core::FormatError(QStringLiteral("Use HTTPS to protect your sign-in details."));
        }
    }
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        throw core::FormatError(QStringLiteral("Use a server address without credentials or query parameters."));
    }
    return withoutTrailingSlashes(address.trimmed());
}

QString normalizeServiceBaseUrl()
{
    return normalizeServiceBaseUrl(serviceUrl());
}

QUrl apiUri(const QString& baseUrl, const QString& path)
{
    return QUrl(withoutTrailingSlashes(baseUrl) + QStringLiteral("/api/v1/") + path);
}

QString recordPathSegment(const QString& id)
{
    if (!core::isUuidText(id)) {
        throw core::FormatError(QStringLiteral("Invalid workspace record id."));
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString HttpResponse::text() const
{
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(body);
        }
    }
    // The service writes UTF-8; reading an unlabelled body as Latin-1 would garble every
    // non-ASCII name ("Erdős") on its way back into a document.
    return QString::fromUtf8(body);
}

void HttpResponse::parse() const
{
    if (m_parsed) {
        return;
    }
    // The tree of a large answer takes as long to free as to build: whichever copy lets it go last,
    // often the UI thread once the caller is done with it, hands it to a thread of its own to free.
    constexpr qsizetype LargeBody = 1 << 20;
    std::shared_ptr<Parsed> parsed(new Parsed, [large = body.size() >= LargeBody](Parsed* done) {
        if (large) {
            try {
                std::thread([done] { delete done; }).detach();
                return;
            } catch (const std::system_error&) {
                // No thread to be had: freed here after all.
            }
        }
        delete done;
    });
    try {
        if (tooLarge) {
            throw core::FormatError(QStringLiteral("Invalid JSON."));
        }
        const QByteArray charset = charsetOf(contentType).toLower();
        if (charset.isEmpty() || charset == "utf-8" || charset == "utf8"
            || !QStringDecoder(charset.constData()).isValid()) {
            // Straight from the bytes: the JSON parser refuses ill-formed UTF-8 inside strings.
            parsed->json = core::parseJson(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        } else {
            QStringDecoder decoder(charset.constData());
            const QString decoded = decoder.decode(body);
            if (decoder.hasError()) {
                throw core::FormatError(QStringLiteral("Invalid JSON."));
            }
            const QByteArray utf8 = decoded.toUtf8();
            parsed->json = core::parseJson(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        }
    } catch (...) {
        parsed->error = std::current_exception();
    }
    m_parsed = std::move(parsed);
}

const core::Json& HttpResponse::json() const
{
    parse();
    if (m_parsed->error) {
        std::rethrow_exception(m_parsed->error);
    }
    return *m_parsed->json;
}

namespace {

// What the reply holds, at most room bytes. A read of room bytes would first make room for all of
// them (the answer limit, up to 64 MiB) whatever arrived: one large allocation for every read.
QByteArray readUpTo(QNetworkReply& reply, qint64 room)
{
    return reply.read(std::min(room, reply.bytesAvailable()));
}

// One call in flight on the network thread: its promise, settled once, by the answer, the deadline
// or a failure.
struct PendingCall
{
    QPromise<HttpResponse> promise;
    bool settled = false;
    QByteArray body;
    QPointer<QTimer> deadline;
    QDeadlineTimer expiry;

    bool settle()
    {
        if (settled) {
            return false;
        }
        settled = true;
        if (deadline) {
            deadline->stop();
            deadline->deleteLater();
        }
        return true;
    }
    void succeed(HttpResponse response)
    {
        if (settle()) {
            promise.addResult(std::move(response));
            promise.finish();
        }
    }
    void fail(std::exception_ptr error)
    {
        if (settle()) {
            promise.setException(std::move(error));
            promise.finish();
        }
    }
};

std::exception_ptr timeoutError()
{
    return std::make_exception_ptr(TimeoutError(QString::fromUtf8(ConnectionUnavailableMessage)));
}

} // namespace

// The side of the client on its network thread: the network access, every reply and its body, the
// size limit, the deadline and the parsing of the answer. The UI thread only hands requests over and
// receives finished answers, so an answer however large or slow, with or without a length, never
// holds up the window while it arrives or is parsed.
class HttpClient::Transport final : public QObject
{
public:
    ~Transport() override
    {
        // Replies still running end unanswered: their calls are cancelled, none is settled from a
        // destructor.
        for (QNetworkAccessManager* network : m_networks) {
            const QList<QNetworkReply*> replies = network->findChildren<QNetworkReply*>();
            for (QNetworkReply* reply : replies) {
                reply->disconnect(this);
                reply->abort();
            }
            delete network;
        }
    }

    void start(const HttpRequest& request, const std::shared_ptr<PendingCall>& call);

private:
    // Qt's HTTP reads an answer's status line and headers a byte at a time, one system call each, on
    // the thread of its network access; with many calls in flight that one thread was the limit of a
    // synchronization. Each manager has a thread of its own: calls that travel apart go to the one
    // with the fewest in flight, so a batch of them is spread over a few threads, while every other
    // call keeps to the first manager and reaches the service in the order it was sent.
    static constexpr std::size_t Managers = 3;

    // The first manager, or for a call that travels apart the one with the fewest calls in flight; a
    // further one, made on this thread so that all of it lives here, while every manager has calls in
    // flight and there are fewer than Managers.
    std::size_t networkFor(bool travelsApart)
    {
        if (!travelsApart && !m_networks.empty()) {
            return 0;
        }
        std::size_t chosen = 0;
        for (std::size_t i = 1; i < m_networks.size(); ++i) {
            if (m_inFlight[i] < m_inFlight[chosen]) {
                chosen = i;
            }
        }
        if (m_networks.empty() || (m_inFlight[chosen] > 0 && m_networks.size() < Managers)) {
            auto* network = new QNetworkAccessManager(this);
            network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
            network->setAutoDeleteReplies(false);
            m_networks.push_back(network);
            m_inFlight.push_back(0);
            chosen = m_networks.size() - 1;
        }
        return chosen;
    }

    std::vector<QNetworkAccessManager*> m_networks;
    std::vector<int> m_inFlight; // the replies of each manager not yet deleted
};

void HttpClient::Transport::start(const HttpRequest& request, const std::shared_ptr<PendingCall>& call)
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }

    const std::size_t index = networkFor(request.travelsApart);
    QNetworkAccessManager& network = *m_networks[index];
    QNetworkReply* reply = nullptr;
    if (request.body) {
        reply = network.sendCustomRequest(networkRequest, request.method, *request.body);
    } else if (request.method == "GET") {
        reply = network.get(networkRequest);
    } else {
        reply = network.sendCustomRequest(networkRequest, request.method, QByteArray());
    }
    ++m_inFlight[index];
    connect(reply, &QObject::destroyed, this, [this, index] { --m_inFlight[index]; });

    // The deadline outlives the reply: it also bounds the parsing of the answer.
    call->expiry = QDeadlineTimer(request.timeLimit);
    call->deadline = new QTimer(this);
    call->deadline->setSingleShot(true);
    const QPointer<QNetworkReply> alive(reply);
    const qint64 limit = request.answerLimit;

    connect(call->deadline, &QTimer::timeout, this, [call, alive] {
        call->fail(timeoutError());
        if (alive) {
            alive->abort();
        }
    });
    // An answer known to be too large is cut off at once: its body is never held or parsed.
    const auto refuseTooLarge = [call, reply] {
        HttpResponse response;
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        response.tooLarge = true;
        call->body.clear();
        call->succeed(std::move(response));
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [call, reply, limit, refuseTooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!call->settled && length.isValid() && length.toLongLong() > limit) {
            refuseTooLarge();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [call, reply, limit, refuseTooLarge] {
        if (call->settled) {
            return;
        }
        call->body += readUpTo(*reply, limit + 1 - call->body.size());
        if (call->body.size() > limit) {
            refuseTooLarge();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [call, reply, limit, refuseTooLarge] {
        reply->deleteLater();
        if (call->settled) {
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || reply->error() == QNetworkReply::RemoteHostClosedError) {
            // No complete answer: the request may or may not have reached the service.
            call->fail(std::make_exception_ptr(ConnectionError(QString::fromUtf8(ConnectionUnavailableMessage))));
            return;
        }
        call->body += readUpTo(*reply, limit + 1 - call->body.size());
        if (call->body.size() > limit) {
            refuseTooLarge();
            return;
        }
        HttpResponse response;
        response.status = status.toInt();
        response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        response.body = std::move(call->body);
        response.parse();
        if (call->expiry.hasExpired()) {
            call->fail(timeoutError());
            return;
        }
        call->succeed(std::move(response));
    });
    call->deadline->start(request.timeLimit);
}

HttpClient::HttpClient(QObject* parent)
    : QObject(parent)
    , m_transport(new Transport)
{
    m_thread.setObjectName(QStringLiteral("bv.store.http"));
    m_transport->moveToThread(&m_thread);
    m_thread.start();
}

HttpClient::~HttpClient()
{
    QMetaObject::invokeMethod(
        m_transport, [transport = m_transport] { delete transport; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QFuture<HttpResponse> HttpClient::send(const HttpRequest& request)
{
    auto call = std::make_shared<PendingCall>();
    call->promise.start();
    QFuture<HttpResponse> answer = call->promise.future();
    QMetaObject::invokeMethod(
        m_transport, [transport = m_transport, request, call] { transport->start(request, call); }, Qt::QueuedConnection);
    // Dropped unstarted (the client ends first), the call's promise cancels the answer.
    return finishedOnUiThread(std::move(answer));
}

} // namespace bv::store
