#include "runner/process_clock.h"

#include <windows.h>

namespace bv::runner {

qint64 millisecondsSinceProcessStart()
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
        return (static_cast<qint64>(time.dwHighDateTime) << 32) | static_cast<qint64>(time.dwLowDateTime);
    };
    // FILETIME counts 100-nanosecond intervals.
    return (ticks(now) - ticks(creation)) / 10000;
}

} // namespace bv::runner
