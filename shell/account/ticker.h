#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace bv::shell::account {

// A periodic timer as the shell's timing rules use it (the hourly refresh, the resend countdown).
// The real one is a QTimer; tests swap in a ManualTicker and fire it by hand.
class Ticker
{
public:
    virtual ~Ticker() = default;

    // Starts (or restarts) calling `tick` every `interval`.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class QtTicker final : public Ticker
{
public:
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override;
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QMetaObject::Connection m_connection;
};

// Test seam: fires only when told to.
class ManualTicker final : public Ticker
{
public:
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        m_interval = interval;
        m_tick = std::move(tick);
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    std::chrono::milliseconds interval() const { return m_interval; }
    // One period passes: calls the tick when running.
    void fire()
    {
        if (m_active && m_tick) {
            auto tick = m_tick; // the tick may restart the ticker
            tick();
        }
    }

private:
    std::function<void()> m_tick;
    std::chrono::milliseconds m_interval{0};
    bool m_active = false;
};

// Makes the tickers of a component: the real one by default.
using TickerFactory = std::function<std::unique_ptr<Ticker>()>;
TickerFactory realTickers();

} // namespace bv::shell::account
