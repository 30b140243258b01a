// A SAUCE record as `name: value` lines, for --sauce=show.
#pragma once

#include <string>

#include "player/source/sauce.h"

namespace marquil::player {

// The fields title, author, group, date, width, height, flags, then one
// `comment:` line for each comment line. The text fields are code page
// 437: with `glyphs` their bytes from 128 up are written as UTF-8 glyphs,
// else as they are. Control bytes in them show as '?', so a record cannot
// send the terminal a sequence.
std::string sauce_listing(const Sauce& sauce, bool glyphs);

}  // namespace marquil::player
