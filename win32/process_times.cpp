/*
 * Gets the process's age by subtracting its creation time from the system clock, both as 64-bit
 * FILETIME counts; 25,000,000 of them give 2500 ms. Setting the clock in between shifts the
 * result.
 */
#include "win32/process_times.h"

#include <windows.h>

namespace bv::win32 {

std::int64_t millisecondsSinceProcessStart()
{
    FILETIME creation{};
    FILETIME exit{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
        return -1;
    }
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& time) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    // FILETIME counts 100-nanosecond intervals.
    return (ticks(now) - ticks(creation)) / 10000;
}

} // namespace bv::win32
