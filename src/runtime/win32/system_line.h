// The system's side of CON's line on Windows: the performance counter as
// the clock, a waitable timer to sleep on, and the line's speed. The
// console has no speed of its own, so CON paces at 38400 baud, the speed a
// new terminal window reports on Linux.
#pragma once

#include <cstdint>

#include "runtime/console_device.h"

namespace marquil::rt {

inline constexpr std::uint32_t console_baud = 38400;

ConsoleLine& system_console_line();

}  // namespace marquil::rt
