/*
 * Holds one callback and runs it once, either when a single-shot QTimer runs out or when fire is
 * called by hand; a new start replaces the callback still waiting.
 */
#include "players/fide/search_timer.h"

#include <utility>

namespace bv::players::fide {

QtSearchTimer::QtSearchTimer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // Emptied before the call, so a callback that calls start again keeps its new callback.
        if (auto callback = std::exchange(m_callback, nullptr)) {
            callback();
        }
    });
}

void QtSearchTimer::start(std::chrono::milliseconds delay, std::function<void()> callback)
{
    m_callback = std::move(callback);
    m_timer.start(delay);
}

void QtSearchTimer::cancel()
{
    m_timer.stop();
    m_callback = nullptr;
}

void ManualSearchTimer::start(std::chrono::milliseconds delay, std::function<void()> callback)
{
    m_delay = delay;
    m_callback = std::move(callback);
}

void ManualSearchTimer::fire()
{
    if (auto callback = std::exchange(m_callback, nullptr)) {
        callback();
    }
}

} // namespace bv::players::fide
