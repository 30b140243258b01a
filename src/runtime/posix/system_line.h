// The system's side of a terminal line: the monotonic clock, sleeping until
// a deadline, the terminal's output speed, and whether the locale's
// character set is UTF-8.
#pragma once

#include <termios.h>

#include <cstdint>

#include "runtime/line_clock.h"

namespace marquil::rt {

// Bits a second for a termios speed code; 0 for B0 and for codes not known.
std::uint32_t baud_rate(speed_t speed);

// The output speed of the terminal open on the descriptor, in bits a
// second; 0 for anything that is not a terminal.
std::uint32_t output_baud(int fd);

// The window size of the terminal open on the descriptor, in cells, as
// columns and rows; 0 and 0 for anything that is not a terminal.
void window_size(int fd, unsigned& columns, unsigned& rows);

// The clock and the sleep of the real system, and its count of stops.
Clock& system_clock();

// True when the environment's locale uses UTF-8. It sets LC_CTYPE from the
// environment to ask, then puts the "C" locale back, so nothing else in the
// program depends on the locale.
bool locale_is_utf8();

}  // namespace marquil::rt
