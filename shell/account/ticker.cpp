/*
 * Runs a callback periodically on a QTimer; a restart first disconnects the earlier callback,
 * which would otherwise fire alongside the new one.
 */
#include "shell/account/ticker.h"

#include <memory>

namespace bv::shell::account {

void QtTicker::start(std::chrono::milliseconds interval, std::function<void()> tick)
{
    QObject::disconnect(m_connection);
    m_connection = QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(tick));
    m_timer.start(interval);
}

TickerFactory realTickers()
{
    return [] {
        return std::make_unique<QtTicker>();
    };
}

} // namespace bv::shell::account
