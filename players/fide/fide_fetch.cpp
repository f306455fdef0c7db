/*
 * Sends one GET to the FIDE directory and turns the answer into a JSON object or an error that
 * callers can tell apart. Both fetchFideJson overloads build the path and the Accept header alike,
 * one for a plain HTTP client and base address, the other for an account session. Both pass the
 * pending response to readAnswer, which checks the status, parses the body on a pool thread and
 * delivers the outcome on the UI thread.
 */
#include "players/fide/fide_fetch.h"

#include "core/errors.h"
#include "players/fide/fide_records.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QUrl>

#include <string_view>

namespace bv::players::fide {

using core::Json;

// For example, "fide/players" with query "Nagy & co" and offset 50 gives
// "fide/players?query=Nagy%20%26%20co&offset=50".
QString fideRequestPath(const QString& path, const FideQuery& query)
{
    QString text = path;
    QChar separator = u'?';
    for (const auto& [key, value] : query) {
        text += separator;
        // Percent-encoded text is plain ASCII, so the Latin-1 conversion loses nothing.
        text += QString::fromLatin1(QUrl::toPercentEncoding(key));
        text += u'=';
        text += QString::fromLatin1(QUrl::toPercentEncoding(value));
        separator = u'&';
    }
    return text;
}

namespace {

const store::HeaderList AcceptJson{{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};

// UTF-8 bodies (the service's own, and any body that names no charset) are parsed as they came; a
// body in another charset is decoded first.
Json parseBody(const store::HttpResponse& answer)
{
    const QByteArray type = answer.contentType.toLower();
    const qsizetype at = type.indexOf("charset=");
    // Skips the 8 characters of "charset=", stops at the next parameter and drops quotes:
    // "application/json;charset="UTF-8"" gives utf-8.
    const QByteArray charset = at < 0 ? QByteArray() : type.mid(at + 8).split(';').value(0).trimmed().replace('"', "");
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8") {
        return core::parseJson(std::string_view(answer.body.constData(), static_cast<std::size_t>(answer.body.size())));
    }
    return answer.json();
}

// Decoded on a pool thread: a download page holds thousands of records.
QFuture<Json> readAnswer(QFuture<store::HttpResponse> response)
{
    // A response that failed skips this function, so its error passes on; an exception thrown
    // inside becomes the error of the returned future.
    return store::finishedOnUiThread(response.then(QtFuture::Launch::Async, [](const store::HttpResponse& answer) {
        // The status comes before the body, because an error answer need not contain JSON.
        if (answer.status == 404) {
            throw FideRecordNotFound();
        }
        if (answer.status != 200) {
            throw core::StateError(QStringLiteral("The FIDE directory is unavailable. Try again later."));
        }
        Json json = parseBody(answer);
        if (!json.is_object()) {
            throw core::FormatError(QStringLiteral("Invalid JSON."));
        }
        return json;
    }));
}

} // namespace

QFuture<Json> fetchFideJson(store::HttpClient& http,
                            const QString& baseUrl,
                            const QString& path,
                            const FideQuery& query,
                            std::chrono::milliseconds timeLimit)
{
    store::HttpRequest request;
    request.method = "GET";
    request.url = store::apiUri(baseUrl, fideRequestPath(path, query));
    request.headers = AcceptJson;
    request.timeLimit = timeLimit;
    return readAnswer(http.send(request));
}

QFuture<Json> fetchFideJson(store::AccountSession& session,
                            const QString& path,
                            const FideQuery& query,
                            std::chrono::milliseconds timeLimit)
{
    return readAnswer(session.send("GET", fideRequestPath(path, query), AcceptJson, std::nullopt, timeLimit));
}

} // namespace bv::players::fide
