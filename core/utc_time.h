#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace bv::core {

// A point in time in UTC with microsecond precision, written as ISO-8601 text with milliseconds,
// plus microseconds when they are not zero, ending in "Z" (2025-03-08T09:41:07.123Z).
class UtcTime
{
public:
    constexpr UtcTime() = default;
    static constexpr UtcTime fromMicroseconds(std::int64_t sinceEpoch) { return UtcTime(sinceEpoch); }
    static UtcTime fromMilliseconds(std::int64_t sinceEpoch) { return UtcTime(sinceEpoch * 1000); }

    constexpr std::int64_t microseconds() const { return m_micros; }
    std::int64_t milliseconds() const;

    QString toText() const;
    // Reads ISO-8601 date-time text: "Z" or a numeric offset, up to six fraction digits. A date
    // without a time reads as its midnight UTC. Gives nothing for text of any other form.
    static std::optional<UtcTime> parse(const QString& text);

    UtcTime addMicroseconds(std::int64_t delta) const { return UtcTime(m_micros + delta); }
    UtcTime addSeconds(std::int64_t delta) const { return UtcTime(m_micros + delta * 1000000); }

    friend constexpr auto operator<=>(UtcTime, UtcTime) = default;

private:
    explicit constexpr UtcTime(std::int64_t micros)
        : m_micros(micros)
    {
    }
    std::int64_t m_micros = 0;
};

// The source of the current time. Code with timing rules takes a Clock so tests can set the time.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual UtcTime now() const = 0;

    // The system clock, shared by the whole application.
    static const Clock& system();
};

// Test seam: a clock that stands still until it is moved.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(UtcTime time = {})
        : m_time(time)
    {
    }
    UtcTime now() const override { return m_time; }
    void set(UtcTime time) { m_time = time; }
    void advanceSeconds(std::int64_t seconds) { m_time = m_time.addSeconds(seconds); }

private:
    UtcTime m_time;
};

} // namespace bv::core
