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
    dispose();
}

void ShellRefresh::start()
{
    if (m_disposed) {
        return;
    }
    refresh();
    m_ticker->start(std::chrono::hours(1), [this] {
        onHourlyTick();
    });
}

void ShellRefresh::onHourlyTick()
{
    if (m_disposed || !m_hooks.isForeground || !m_hooks.isForeground()) {
        return;
    }
    refresh();
}

void ShellRefresh::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (m_disposed || state != Qt::ApplicationActive) {
        return;
    }
    refresh();
    if (m_hooks.reportActivity) {
        m_hooks.reportActivity();
    }
}

void ShellRefresh::dispose()
{
    m_disposed = true;
    m_ticker->stop();
}

void ShellRefresh::refresh()
{
    if (m_hooks.checkLinkedFidePlayers) {
        m_hooks.checkLinkedFidePlayers();
    }
    if (m_hooks.restoreSessionAndSync) {
        m_hooks.restoreSessionAndSync();
    }
}

} // namespace bv::shell
