// The line's speed, settled once for every mode. "Not given" is no -b and
// no MARQUIL_BAUD (main.cc takes that variable for -b); 0 is no waiting.
//
//   -b          playing to a terminal    to a file or a pipe   --cast, --html
//   not given   the terminal's speed     0                     the terminal's speed when
//               (asked again after                             standard output is one, else 0
//               every stop)
//   0           no waiting               no waiting            no waiting: the times of
//                                                              38400 baud
//   RATE        RATE                     RATE                  RATE
//
// A speed code in the stream sets the speed from where it stands, in
// every mode.
#pragma once

#include <cstdint>
#include <optional>

namespace marquil::player {

// The speed that the run starts at, given -b (or MARQUIL_BAUD); none for
// the terminal's own speed, which a playback asks again after every stop
// and a recording asks once.
std::optional<std::uint32_t> line_speed(std::optional<std::uint32_t> given, bool output_is_terminal);

// The speed whose times a recording keeps for a line speed: no waiting is
// timed as 38400 baud.
constexpr std::uint32_t unpaced_baud = 38400;
constexpr std::uint32_t recorded_speed(std::uint32_t baud) { return baud == 0 ? unpaced_baud : baud; }

}  // namespace marquil::player
