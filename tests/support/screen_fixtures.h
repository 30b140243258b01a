// Small pieces of art for the PC screen's tests, each showing one of the
// PC's rules: lines that fill the row, moves past every edge, scrolling,
// every colour, saved cursors, other widths, the low bytes, byte 26, the
// upper half, the terminals' edits, sequences taken out, UTF-8 art.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "player/screen/pc_screen.h"

namespace marquil::test {

// CUP to `row`, `col`.
std::string cup(int row, int col);
// `n` letters, from `seed` on, so that a shift by a cell shows.
std::string letters(int n, int seed);

struct Fixture {
  const char* name;
  std::string art;
  int columns = 80, rows = 25;
  bool ice = false;
  bool utf8 = false;
  bool scrolls = false;  // the screen scrolls: a smaller terminal loses rows
};
void PrintTo(const Fixture& f, std::ostream* os);

std::vector<Fixture> fixtures();

// The screens the model's shortcuts are held to its steps on: the PC's 80
// by 25 on a terminal as large, smaller and larger; the VGA's colours with
// iCE; UTF-8 and bytes; a screen of 9 by 4.
std::vector<player::ScreenSettings> screen_shapes();

}  // namespace marquil::test
