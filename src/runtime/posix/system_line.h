// The system's side of a terminal line: the monotonic clock, sleeping until
// a deadline, the terminal's output speed, and whether the locale's
// character set is UTF-8.
#pragma once

#include <termios.h>

#include <cstdint>

#include "runtime/console_device.h"

namespace marquil::rt {

// Bits a second for a termios speed code; 0 for B0 and for codes not known.
std::uint32_t baud_rate(speed_t speed);

// The clock, the sleep and the terminal speed of the real system.
ConsoleLine& system_console_line();

// True when the environment's locale uses UTF-8. It sets LC_CTYPE from the
// environment to ask, then puts the "C" locale back, so nothing else in the
// program depends on the locale.
bool locale_is_utf8();

}  // namespace marquil::rt
