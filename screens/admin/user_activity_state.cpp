/*
 * Loads the analytics as a coroutine and keeps the outcome for the view to read. Starting,
 * choosing a period and refreshing all end in runLoad(), which uses the period set at that moment.
 */
#include "screens/admin/user_activity_state.h"

#include "admin/admin_client.h"
#include "store/account_services.h"
#include "store/service_client.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::admin {

UserActivityState::UserActivityState(store::AccountActivityTracker& tracker, QObject* parent)
    : QObject(parent)
    , m_tracker(tracker)
{
}

UserActivityState::~UserActivityState()
{
    ++m_requestSerial;
}

void UserActivityState::start()
{
    loadAdminAnalytics();
}

QFuture<void> UserActivityState::choosePeriod(int days)
{
    m_days = days;
    return loadAdminAnalytics();
}

QFuture<void> UserActivityState::loadAdminAnalytics()
{
    return runLoad().future();
}

store::Task<void> UserActivityState::runLoad()
{
    // If load 1 is still waiting when load 2 starts, the member becomes 2 while load 1 keeps its
    // own 1, so the late answer no longer matches.
    const quint64 serial = ++m_requestSerial;
    m_loading = true;
    m_errorText.reset();
    emit changed();

    auto answer = store::callCatching([&] { return fetchAdminAnalytics(m_tracker, m_days); });
    try {
        const AdminAnalytics report = co_await answer;
        // Admin rights are checked again after the wait; if they are gone, neither report nor
        // error is stored, but loading still ends below.
        if (serial == m_requestSerial && m_tracker.isAdmin()) {
            m_report = report;
        }
    } catch (...) {
        if (serial == m_requestSerial && m_tracker.isAdmin()) {
            m_errorText = store::userErrorMessage(std::current_exception());
        }
    }
    // An overtaken load leaves the flag set, because the newer one is still running and will clear
    // it.
    if (serial == m_requestSerial) {
        m_loading = false;
        emit changed();
    }
}

} // namespace bv::admin
