#pragma once

#include <QtGlobal>

namespace bv::runner {

// Milliseconds since the operating system started this process (not since main), so that the
// loading of the program and its libraries counts; -1 when the platform does not tell.
qint64 millisecondsSinceProcessStart();

} // namespace bv::runner
