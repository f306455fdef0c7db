#pragma once

#include "admin/admin_records.h"
#include "store/task.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

namespace bv::store {
class AccountActivityTracker;
}

namespace bv::admin {

// The state of one shown "User activity" view: the chosen period and the last report that loaded.
// Loads are numbered; only the latest one's answer, failure and end are applied, and a failed load
// keeps the last good report. The state lives only while the view is shown: its end drops the
// answers still on their way. Every change emits changed().
class UserActivityState final : public QObject
{
    Q_OBJECT

public:
    explicit UserActivityState(store::AccountActivityTracker& tracker, QObject* parent = nullptr);
    ~UserActivityState() override;

    // Starts the first load (30 days).
    void start();

    int days() const { return m_days; }
    const std::optional<AdminAnalytics>& report() const { return m_report; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    quint64 requestSerial() const { return m_requestSerial; }

    // Chooses a period (7, 30, 90 or 365 days; the chosen one again reloads it) and loads it.
    QFuture<void> choosePeriod(int days);
    // Loads the chosen period. Completes when this load's outcome has been applied or dropped.
    QFuture<void> loadAdminAnalytics();

signals:
    void changed();

private:
    store::Task<void> runLoad();

    store::AccountActivityTracker& m_tracker;
    int m_days = 30;
    std::optional<AdminAnalytics> m_report;
    bool m_loading = true;
    std::optional<QString> m_errorText;
    quint64 m_requestSerial = 0;
};

} // namespace bv::admin
