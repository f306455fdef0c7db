#pragma once

#include "core/errors.h"
#include "core/json.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace bv::store {

// The HTTP client could not send the request or receive the answer (refused, reset, unreachable).
class ConnectionError : public core::Error
{
public:
    using Error::Error;
    void raise() const override { throw *this; }
    ConnectionError* clone() const override { return new ConnectionError(*this); }
};

// The caller stopped waiting for an answer at its time limit.
class TimeoutError : public core::Error
{
public:
    using Error::Error;
    void raise() const override { throw *this; }
    TimeoutError* clone() const override { return new TimeoutError(*this); }
};

// The client identity sent as "X-Brevanto-Client": the running platform's name.
#ifdef _WIN32
inline constexpr char ClientPlatform[] = "windows";
#else
inline constexpr char ClientPlatform[] = "linux";
#endif

inline constexpr char ConnectionUnavailableMessage[] = "Connection unavailable. Please try again.";

// The text a screen shows for a failure: the sentence of a state or format error, the connection
// sentence for a connection failure or a time-out, else "Something went wrong. Please try again."
// (the failure's own description is logged, never shown: it may name files or database internals).
QString userErrorMessage(const std::exception& error);
QString userErrorMessage(const std::exception_ptr& error);

// The built-in service address (a build setting) and the legacy address of the default service
// (empty when there is none).
QString builtInServiceUrl();
QString legacyServiceUrl();

// The address that the environment variable BREVANTO_SERVICE_URL gives for this run, unchecked;
// none when it is unset or empty. Only the builds with the test hooks read the variable, so that
// the window can be tried against a local service without rebuilding; the program built for users
// has its address built in and gives none whatever the environment holds.
std::optional<QString> serviceUrlFromEnvironment();
// The service address of this run: the one from the environment when there is one, else the
// built-in one.
QString serviceUrl();

// Checks a service address and gives it without trailing slashes: https, or http on a loopback host
// only, with no user information, query or fragment. Throws FormatError with the sentence to show.
QString normalizeServiceBaseUrl(const QString& address);
// The checked address of this run (serviceUrl).
QString normalizeServiceBaseUrl();

// The address of a service resource: the base address, "/api/v1/" and the relative path, whose
// query (after "?") becomes the URL's query.
QUrl apiUri(const QString& baseUrl, const QString& path);

// A record id as one path segment. Only a canonical UUID is accepted, so an id from a document or
// from the service can never add a segment, a query or a dot-segment to a request path. Throws
// FormatError("Invalid workspace record id.").
QString recordPathSegment(const QString& id);

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// The largest answers a call accepts, far above what an honest service sends for each kind of call,
// so that a broken or hostile server cannot make the client hold and parse hundreds of megabytes.
inline constexpr qint64 SmallAnswerLimit = qint64(1) << 20;   // sign-in, "me", profile, activity, deletion
inline constexpr qint64 RecordAnswerLimit = qint64(16) << 20; // one record (the answer to an upload)
inline constexpr qint64 PageAnswerLimit = qint64(64) << 20;   // one page of downloaded records
inline constexpr qint64 DefaultAnswerLimit = PageAnswerLimit;

struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    HeaderList headers;
    std::optional<QByteArray> body;
    std::chrono::milliseconds timeLimit{10000};
    qint64 answerLimit = DefaultAnswerLimit;
    // One of many calls in flight together whose order does not matter (the uploads of different
    // records): it may travel on another network thread and reach the service before calls sent
    // earlier. Every other call keeps to one thread, in the order it was sent.
    bool travelsApart = false;
};

struct HttpResponse
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    // The answer was larger than the request's limit: its body was dropped unread, and it reads as
    // malformed JSON.
    bool tooLarge = false;

    // The body as text in the charset that the content type names, UTF-8 when it names none; bytes
    // that do not decode become U+FFFD.
    QString text() const;
    // The body parsed as JSON. The client parses it before the call completes, within the call's
    // deadline and on its network thread. Throws FormatError("Invalid JSON.") on
    // malformed text, on bytes that are not valid in the answer's charset (UTF-8 unless the content
    // type names another: a replaced character must never reach a stored document) and on an answer
    // that was too large.
    const core::Json& json() const;

    // The outcome of parsing the body, shared by the copies of one answer.
    struct Parsed
    {
        std::optional<core::Json> json;
        std::exception_ptr error;
    };
    // Parses the body now, unless it has been parsed already.
    void parse() const;

private:
    mutable std::shared_ptr<const Parsed> m_parsed;
};

// The one HTTP client of a session. Redirects are never followed (an answer of 3xx reaches the
// caller as it is), so a bearer token is only ever sent to the address the caller formed. Each call
// has a total deadline: the answer must be complete and parsed by then, or the call fails with
// TimeoutError and a later answer is dropped. An answer beyond the request's size limit is cut off
// as soon as it is known to be too large and completes with tooLarge set. A failure to connect or a
// broken connection fails with ConnectionError; any HTTP status is an answer.
//
// The client works on a network thread of its own: answers are received, bounded and parsed there,
// and each call's future finishes on the UI thread with the parsed answer. Calls still running when
// the client is destroyed are cancelled.
class HttpClient final : public QObject
{
    Q_OBJECT

public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // Call on the UI thread.
    QFuture<HttpResponse> send(const HttpRequest& request);

private:
    class Transport;

    QThread m_thread;
    Transport* m_transport;
};

} // namespace bv::store
