// What a playback of the stream as it is (--screen=raw) writes around it
// on a terminal. The stream may set any mode it likes; whatever way the
// playback ends, the terminal gets back what a shell needs.
#pragma once

#include <string_view>

namespace marquil::player {

// Written before the stream: the window's title saved (XTWINOPS 22, which
// a terminal that does not know it ignores).
inline constexpr std::string_view raw_opening = "\x1b[22;0t";

// Written on every way out: any escape sequence the stream left unfinished
// cancelled, the alternate screen left, autowrap on, the cursor shown, the
// whole screen as the scroll region (with the cursor kept where it is),
// the colours reset and the title saved at the start put back; then a line
// end when the cursor is not at the start of a line.
std::string_view raw_farewell(bool at_line_start);

}  // namespace marquil::player
