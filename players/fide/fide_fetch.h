#pragma once

#include "core/json.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <utility>

namespace bv::store {
class AccountSession;
class HttpClient;
struct HttpResponse;
} // namespace bv::store

namespace bv::players::fide {

// Query parameters in the order they are sent.
using FideQuery = QList<std::pair<QString, QString>>;

// One GET of the FIDE directory: path under "/api/v1/" and its query, answered by the JSON object.
using FideFetch = std::function<QFuture<core::Json>(const QString& path, const FideQuery& query)>;

inline constexpr std::chrono::milliseconds FideRequestTimeLimit{15000};

// The relative path with its query, every key and value percent-encoded, so that no text of a
// search or a cursor can add a parameter or change the path.
QString fideRequestPath(const QString& path, const FideQuery& query);

// The GET of one directory path against the service at baseUrl, with "Accept: application/json" and
// no credentials. Status 200 gives the body's JSON object (FormatError("Invalid JSON.") for any
// other body); 404 fails with FideRecordNotFound; any other status with StateError("The FIDE
// directory is unavailable. Try again later."); the HTTP client's time-out and connection errors
// pass on unchanged.
QFuture<core::Json> fetchFideJson(store::HttpClient& http,
                                  const QString& baseUrl,
                                  const QString& path,
                                  const FideQuery& query,
                                  std::chrono::milliseconds timeLimit = FideRequestTimeLimit);
// The same GET through the session's HTTP client and service address.
QFuture<core::Json> fetchFideJson(store::AccountSession& session,
                                  const QString& path,
                                  const FideQuery& query,
                                  std::chrono::milliseconds timeLimit = FideRequestTimeLimit);

} // namespace bv::players::fide
