#pragma once

#include "shell/account/ticker.h"

#include <QObject>

#include <functional>
#include <memory>

namespace bv::shell {

// The shell's timing rules: after the first frame, every hour while the application is in the
// foreground, and on every return to the foreground, it starts the check of FIDE-linked players and
// restores the session (synchronizing when one was restored); a return to the foreground also reports
// account activity. The timer is a seam, so tests fire the hour by hand.
class ShellRefresh final : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void()> checkLinkedFidePlayers;
        std::function<void()> restoreSessionAndSync;
        std::function<void()> reportActivity;
        // True while the application is in the foreground (resumed).
        std::function<bool()> isForeground;
    };

    ShellRefresh(Hooks hooks, std::unique_ptr<account::Ticker> ticker, QObject* parent = nullptr);
    ~ShellRefresh() override;

    // The first frame has been painted: the first check and restore, and the hourly timer.
    void start();
    // One hour passed.
    void onHourlyTick();
    // The application's state changed; only the return to the foreground acts.
    void onApplicationStateChanged(Qt::ApplicationState state);
    // Stops the timer and every later reaction.
    void dispose();

    bool isTimerActive() const { return m_ticker->isActive(); }

private:
    void refresh();

    Hooks m_hooks;
    std::unique_ptr<account::Ticker> m_ticker;
    bool m_disposed = false;
};

} // namespace bv::shell
