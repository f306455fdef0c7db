#include "admin/admin_client.h"

#include "core/errors.h"
#include "store/account_services.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QPointer>
#include <QUrl>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::admin {
namespace {

using core::Json;

const char AccessRequired[] = "Administrator access is required.";

QString encodedPath(const QString& path, const QueryParameters& query)
{
    if (query.isEmpty()) {
        return path;
    }
    QByteArray encoded;
    for (const auto& [name, value] : query) {
        if (!encoded.isEmpty()) {
            encoded += '&';
        }
        // Every reserved character is encoded: a "+" or "&" in a search must reach the service as
        // itself, not as a blank or a new parameter.
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return path + QLatin1Char('?') + QString::fromLatin1(encoded);
}

// The answer of a 2xx status. The client parsed its JSON off the UI thread; the readers take it in
// place, never as a copy of the whole tree, which for an answer near the limit would hold the window
// before the reader could refuse it.
store::Task<store::HttpResponse> adminAnswerTask(QPointer<store::AccountActivityTracker> tracker,
                                                 store::AccountSession* session,
                                                 QString path,
                                                 store::HeaderList headers)
{
    const qint64 generation = session->sessionGeneration();
    auto awaited = session->send(
        QByteArrayLiteral("GET"), path, headers, std::nullopt, session->timeLimits().admin, store::RecordAnswerLimit);
    const store::HttpResponse response = co_await awaited;
    if (!tracker || tracker->isDisposed()) {
        throw core::StateError(QStringLiteral("This admin session has ended."));
    }
    session->checkSessionResponse(response.status, generation);
    if (response.status == 403) {
        tracker->revokeAdministrator();
        throw core::StateError(QString::fromUtf8(AccessRequired));
    }
    if (response.status < 200 || response.status > 299) {
        throw core::StateError(QStringLiteral("The dashboard could not be updated. Try again."));
    }
    co_return response;
}

// The answer's object: an empty one for 204.
const Json& answerObject(const store::HttpResponse& response)
{
    static const Json empty = Json::object();
    if (response.status == 204) {
        return empty;
    }
    const Json& answer = response.json();
    if (!answer.is_object()) {
        throw core::FormatError(QStringLiteral("The service sent an answer the dashboard cannot read."));
    }
    return answer;
}

QFuture<store::HttpResponse>
adminAnswer(store::AccountActivityTracker& tracker, const QString& path, const QueryParameters& query)
{
    store::AccountSession& session = tracker.session();
    if (!tracker.isAdmin() || !session.isSignedIn() || tracker.isDisposed()) {
        return store::failedFuture<store::HttpResponse>(core::StateError(QString::fromUtf8(AccessRequired)));
    }
    return adminAnswerTask(QPointer<store::AccountActivityTracker>(&tracker),
                           &session,
                           encodedPath(path, query),
                           session.authorizedHeaders())
        .future();
}

// The answer's object, made into a record by its reader.
template <typename Record>
store::Task<Record> readAnswerTask(QFuture<store::HttpResponse> answer, Record (*read)(const Json&))
{
    const store::HttpResponse response = co_await answer;
    co_return read(answerObject(response));
}

} // namespace

QFuture<Json> adminGetJson(store::AccountActivityTracker& tracker, const QString& path, const QueryParameters& query)
{
    return readAnswerTask<Json>(adminAnswer(tracker, path, query), [](const Json& object) { return object; }).future();
}

QFuture<AdminAnalytics> fetchAdminAnalytics(store::AccountActivityTracker& tracker, int days)
{
    return readAnswerTask(adminAnswer(tracker,
                                      QStringLiteral("admin/analytics"),
                                      {{QStringLiteral("days"), QString::number(days)}}),
                          &AdminAnalytics::fromJson)
        .future();
}

QFuture<AdminAccountsPage> fetchAdminAccounts(store::AccountActivityTracker& tracker,
                                              const QString& activity,
                                              const QString& focus,
                                              qint64 offset,
                                              const QString& query,
                                              const QString& sort)
{
    const QueryParameters parameters = {
        {QStringLiteral("query"), query},
        {QStringLiteral("tier"), QStringLiteral("all")},
        {QStringLiteral("activity"), activity},
        {QStringLiteral("sort"), sort},
        {QStringLiteral("focus"), focus},
        {QStringLiteral("offset"), QString::number(offset)},
        {QStringLiteral("limit"), QString::number(AccountsPageSize)},
    };
    return readAnswerTask(adminAnswer(tracker, QStringLiteral("admin/dashboard"), parameters),
                          &AdminAccountsPage::fromJson)
        .future();
}

} // namespace bv::admin
