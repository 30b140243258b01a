// A cell of the player's grid as the tests' PC cell, to compare it with
// what libvterm or the tests' PC shows.
#pragma once

#include "player/screen/grid.h"
#include "support/pc_cell.h"

namespace marquil::test {

// `row` and `col` count from 1, as on the screen.
inline PcCell grid_cell(const player::Grid& g, int row, int col) {
  const player::Cell& c = g.at(static_cast<unsigned>(row - 1), static_cast<unsigned>(col - 1));
  PcCell out;
  out.glyph = c.character;
  out.fg = c.rendition.fg;
  out.bg = c.rendition.bg;
  out.blink = c.rendition.blink;
  return out;
}

}  // namespace marquil::test
