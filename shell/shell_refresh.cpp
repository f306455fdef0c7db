/*
 * Forwards the first frame, an hourly tick and application state changes to optional hooks,
 * skipping those left empty. The m_disposed flag is shared by all these paths, so nothing reacts
 * once it is set, and a later start() does nothing.
 */
#include "shell/shell_refresh.h"

#include <chrono>

namespace bv::shell {

ShellRefresh::ShellRefresh(Hooks hooks, std::unique_ptr<account::Ticker> ticker, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_ticker(std::move(ticker))
{
}

ShellRefresh::~ShellRefresh()
{
    // Stops the ticker, whose callback captures this.
    dispose();
}

void ShellRefresh::start()
{
    if (m_disposed) {
        return;
    }
    if (m_hooks.firstFrame) {
        m_hooks.firstFrame();
    }
    if (m_hooks.restoreSessionAndSync) {
        m_hooks.restoreSessionAndSync();
    }
    m_ticker->start(std::chrono::hours(1), [this] {
        onHourlyTick();
    });
}

void ShellRefresh::onHourlyTick()
{
    // Without an isForeground hook the tick counts as being in the background and restores
    // nothing.
    if (m_disposed || !m_hooks.isForeground || !m_hooks.isForeground()) {
        return;
    }
    if (m_hooks.restoreSessionAndSync) {
        m_hooks.restoreSessionAndSync();
    }
}

void ShellRefresh::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (m_disposed) {
        return;
    }
    const bool foreground = state == Qt::ApplicationActive;
    if (m_hooks.foregroundChanged) {
        m_hooks.foregroundChanged(foreground);
    }
    if (!foreground) {
        return;
    }
    if (m_hooks.restoreSessionAndSync) {
        m_hooks.restoreSessionAndSync();
    }
    if (m_hooks.reportActivity) {
        m_hooks.reportActivity();
    }
}

void ShellRefresh::dispose()
{
    m_disposed = true;
    m_ticker->stop();
}

} // namespace bv::shell
