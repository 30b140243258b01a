// The PC screen that a run shows its files on (pc_screen.h), as the
// command line and the files' SAUCE records set it up. A run has one
// screen, sized by its first file; each file may have colours and text
// of its own.
#pragma once

#include <optional>
#include <string>

#include "player/screen/layout.h"
#include "player/screen/pc_screen.h"
#include "player/screen/size.h"
#include "player/source/encoding.h"
#include "player/source/sauce.h"

namespace marquil::player {

// How a file's characters are read and written: code page 437 as glyphs;
// UTF-8 as it is to a terminal that takes it, byte by byte to one that
// does not.
ScreenText screen_text(Encoding encoding, bool utf8_output);

// The run's screen, as its first file sets it up: the layout's size
// (layout.h) and the palette. The terminal's size is the caller's to give.
ScreenSettings screen_settings(const Layout& layout, Palette palette);
// Each file's own, its first included: its text, and iCE colours where the
// command line or its record asks for them.
void set_up_file(PcScreen& screen, const std::optional<Sauce>& sauce, Encoding encoding, bool utf8_output, bool ice);

// What to say of a terminal smaller than the screen, in columns or rows:
// "needs 80x25, the terminal is 80x24"; empty when it is large enough, or
// its size is not known (0 by 0).
std::string smaller_terminal(Size screen, Size terminal);

}  // namespace marquil::player
