/*
 * Turns the first frame, the hourly timer, a return to the foreground and the controller's change
 * signal into calls of check(). Until onFirstFrame() sets m_started, none of them asks for
 * anything. Requests may overlap, because checkLinkedFidePlayers() joins a check that is still
 * running.
 */
#include "players/fide/linked_fide_check_triggers.h"

#include "players/fide/linked_fide_refresh.h"
#include "store/workspace_controller.h"

#include <chrono>

namespace bv::players::fide {

LinkedFideCheckTriggers::LinkedFideCheckTriggers(store::WorkspaceController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
    m_hourly.setInterval(std::chrono::hours(1));
    connect(&m_hourly, &QTimer::timeout, this, &LinkedFideCheckTriggers::onHourlyTick);
    connect(&controller, &store::WorkspaceController::changed, this, [this] {
        if (m_started) {
            check();
        }
    });
}

void LinkedFideCheckTriggers::onFirstFrame()
{
    if (m_started) {
        return;
    }
    m_started = true;
    m_hourly.start();
    check();
}

void LinkedFideCheckTriggers::setForeground(bool foreground)
{
    // Only the step from background to foreground counts, so a repeated true asks for no second
    // check.
    const bool resumed = foreground && !m_foreground;
    m_foreground = foreground;
    if (resumed && m_started) {
        check();
    }
}

void LinkedFideCheckTriggers::onHourlyTick()
{
    if (m_started && m_foreground) {
        check();
    }
}

void LinkedFideCheckTriggers::check()
{
    ++m_requested;
    checkLinkedFidePlayers(m_controller);
}

} // namespace bv::players::fide
