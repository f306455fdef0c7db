#pragma once

#include "core/delay_timer.h"

namespace bv::players::fide {

// The typing pause of the FIDE search is timed through the shared delay seam.
using SearchTimer = core::DelayTimer;
using QtSearchTimer = core::QtDelayTimer;
using ManualSearchTimer = core::ManualDelayTimer;

} // namespace bv::players::fide
