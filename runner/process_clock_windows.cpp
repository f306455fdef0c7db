/*
 * Passes the call on to the win32 function of that name.
 */
#include "runner/process_clock.h"
#include "win32/process_times.h"

namespace bv::runner {

qint64 millisecondsSinceProcessStart()
{
    return win32::millisecondsSinceProcessStart();
}

} // namespace bv::runner
