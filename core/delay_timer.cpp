/*
 * Holds at most one pending callback, which a new start replaces and firing or cancelling drops;
 * one timer counts real time, the other waits for fire().
 */
#include "core/delay_timer.h"

#include <utility>

namespace bv::core {

QtDelayTimer::QtDelayTimer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The callback is taken out before it runs, so it may call start() again without its
        // successor being cleared.
        if (auto callback = std::exchange(m_callback, nullptr)) {
            callback();
        }
    });
}

void QtDelayTimer::start(std::chrono::milliseconds delay, std::function<void()> callback)
{
    m_callback = std::move(callback);
    m_timer.start(delay);
}

void QtDelayTimer::cancel()
{
    m_timer.stop();
    m_callback = nullptr;
}

void ManualDelayTimer::start(std::chrono::milliseconds delay, std::function<void()> callback)
{
    m_delay = delay;
    m_callback = std::move(callback);
    ++m_starts;
}

void ManualDelayTimer::fire()
{
    if (auto callback = std::exchange(m_callback, nullptr)) {
        callback();
    }
}

} // namespace bv::core
