#pragma once

#include "core/json.h"
#include "core/utc_time.h"

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace bv::store {

class AccountSession;
class ServiceStorage;
class ServiceTransaction;

// The account's profile as "auth/profile" gives it.
struct AccountProfile
{
    QString email;
    QString displayName;
    QString city;
    bool hasPassword = false;
    QSet<QString> providers;
    // The billing profile when the answer carries one, in its JSON form.
    std::optional<core::Json> billing;

    // Throws TypeError when one of the first five keys is missing or mistyped.
    static AccountProfile fromJson(const core::Json& object);
};

// Deletes the account on the service and, once the service confirmed it, everything this device
// holds of it: the session ends, the stored session entry is removed and the workspace stores are
// emptied. Refuses while a synchronization runs or without a session; waits for `waitForIdle`
// (the controller's action queue) before it asks the service. The caller reloads its state after.
QFuture<void> deleteAccount(AccountSession& session,
                            const QString& confirmationEmail,
                            std::function<QFuture<void>()> waitForIdle = {});
// Empties the workspace stores of the deleted account in one transaction.
QFuture<void> runAccountWipe(ServiceStorage& storage);
// Deletes every record of the synchronized stores, the outbox, versions, conflicts and settings,
// and of the publications and invoices of the same database, then stores "signedOut" = true.
void wipeAfterAccountDeletion(ServiceTransaction& transaction);

// Reports account activity at most every 5 minutes and keeps whether the account is an
// administrator; the flags belong to one session generation and are reset at each change.
class AccountActivityTracker final : public QObject
{
    Q_OBJECT

public:
    explicit AccountActivityTracker(AccountSession& session,
                                    const core::Clock& clock = core::Clock::system(),
                                    QObject* parent = nullptr);
    ~AccountActivityTracker() override;

    QFuture<void> reportActivity();
    QFuture<void> refreshCapabilities();
    void onSessionChanged();
    void dispose();

    bool isAdmin() const { return m_isAdmin; }
    bool capabilitiesLoading() const { return m_capabilitiesLoading; }
    bool isDisposed() const { return m_disposed; }
    // Drops the administrator capability (the service refused an administrator call) and notifies
    // the listeners; nothing happens when it is not held.
    void revokeAdministrator();
    AccountSession& session() const { return m_session; }

signals:
    void changed();

private:
    bool isDue(const std::optional<core::UtcTime>& last) const;

    AccountSession& m_session;
    const core::Clock& m_clock;
    QMetaObject::Connection m_listener;
    bool m_isAdmin = false;
    bool m_disposed = false;
    bool m_capabilitiesLoading = false;
    qint64 m_seenGeneration = -1;
    std::optional<core::UtcTime> m_lastActivityReport;
    std::optional<core::UtcTime> m_lastCapabilitiesCheck;
};

} // namespace bv::store
