#pragma once

#include "shell/account/ticker.h"

#include <QObject>

#include <functional>
#include <memory>

namespace bv::shell {

// The shell's timing rules: after the first frame, every hour while the application is in the
// foreground, and on every return to the foreground, it restores the session (synchronizing when
// one was restored). The check of FIDE-linked players is told of the first frame and of every
// change of the foreground (it keeps its own hour), before the restore; a return to the foreground
// also reports account activity, after it. The timer is a seam, so tests fire the hour by hand.
class ShellRefresh final : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The check of FIDE-linked players: the first frame, and the foreground coming and going.
        std::function<void()> firstFrame;
        std::function<void(bool foreground)> foregroundChanged;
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
    // The application's state changed; only the return to the foreground restores and reports.
    void onApplicationStateChanged(Qt::ApplicationState state);
    // Stops the timer and every later reaction.
    void dispose();

    bool isTimerActive() const { return m_ticker->isActive(); }

private:
    Hooks m_hooks;
    std::unique_ptr<account::Ticker> m_ticker;
    bool m_disposed = false;
};

} // namespace bv::shell
