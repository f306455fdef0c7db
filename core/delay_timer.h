#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace bv::core {

// A single-shot delay that can be restarted and cancelled: the seam through which timing rules (a
// typing pause, a retry back-off) are timed, so tests can fire them by hand instead of waiting.
class DelayTimer
{
public:
    virtual ~DelayTimer() = default;
    // Replaces any pending delay.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// The delay of the running application, on the UI thread's event loop.
class QtDelayTimer final : public DelayTimer
{
public:
    QtDelayTimer();
    void start(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel() override;
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_callback;
};

// Test seam: a delay that fires only when told to, and remembers the delay it was started with.
class ManualDelayTimer final : public DelayTimer
{
public:
    void start(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel() override { m_callback = nullptr; }
    bool isActive() const override { return static_cast<bool>(m_callback); }
    std::chrono::milliseconds delay() const { return m_delay; }
    // How often start() was called.
    int starts() const { return m_starts; }
    // Runs the pending callback, if any, as the delay's end would.
    void fire();

private:
    std::function<void()> m_callback;
    std::chrono::milliseconds m_delay{0};
    int m_starts = 0;
};

} // namespace bv::core
