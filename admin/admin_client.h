#pragma once

// The client of the administrator endpoints of the maker's web service. Every call goes through the
// account's activity tracker, which holds the session and the cached administrator capability. The
// capability only decides whether a call is sent at all: the service authorizes every call itself,
// and its refusal (403) drops the capability and notifies the tracker's listeners.

#include "admin/admin_records.h"
#include "core/json.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <utility>

namespace bv::store {
class AccountActivityTracker;
}

namespace bv::admin {

using QueryParameters = QList<std::pair<QString, QString>>;

inline constexpr int AccountsPageSize = 25;

// One authorized GET of an administrator resource with the parameters URL-encoded in their order.
// Fails with core::StateError: "Administrator access is required." without the capability or a
// token (nothing is sent) and on a 403 answer; "This admin session has ended." when the tracker was
// disposed meanwhile; "Account changed. Synchronization stopped." or "Your session has expired. Sign
// in again." (see AccountSession::checkSessionResponse); "The dashboard could not be updated. Try
// again." for another status outside 200..299. A 204 answer gives an empty object; another 2xx
// answer must be a JSON object (else core::FormatError). Connection failures and the 20-second
// deadline fail with the session client's errors.
QFuture<core::Json>
adminGetJson(store::AccountActivityTracker& tracker, const QString& path, const QueryParameters& query);

// "admin/analytics" for a period of 7, 30, 90 or 365 days.
QFuture<AdminAnalytics> fetchAdminAnalytics(store::AccountActivityTracker& tracker, int days);

// "admin/dashboard": one page of AccountsPageSize accounts at the offset.
QFuture<AdminAccountsPage> fetchAdminAccounts(store::AccountActivityTracker& tracker,
                                              const QString& activity,
                                              const QString& focus,
                                              qint64 offset,
                                              const QString& query,
                                              const QString& sort);

} // namespace bv::admin
