// The system's clock on Windows, to pace CON by: the performance counter,
// and a waitable timer to sleep on. The console has no line speed, so CON
// paces at 38400 baud, the speed a new terminal window reports on Linux,
// unless MARQUIL_BAUD says otherwise.
#pragma once

#include <cstdint>

#include "runtime/line_clock.h"

namespace marquil::rt {

inline constexpr std::uint32_t console_baud = 38400;

Clock& system_clock();

}  // namespace marquil::rt
