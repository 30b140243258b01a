// The page's shortcuts, for what MARQUIL writes again and again.
//
// A ticker's steps, taken many at a time. A step is ESC "[" row ";" from "H",
// ESC "[" k "P", ESC "[" row ";" col "H" and k printable bytes (32 at
// most) that end before the row's last column, in a row of the screen.
//
// Each step's operations are still written, at the same bytes of the line
// and with the same cells as the parser's events would give them (the
// PC's steps being known), so that the stream is the same bytes: a few
// dozen steps at a time (PageOps::ticker_steps), or event by event where
// that does not take one. What is skipped is the parser and the PC, and
// the mirror's work: the cells that a step finds under its text are
// worked out from the row as it was before the first step, and the row is
// set once at the end.
//
// Cells and colours: runs of cells in the cursor's row that end before
// its last column, and SGR sequences that the parser knows by their bytes
// (Parser::known), told to the operations and the mirror as the PC would
// tell them, without the parser's events.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/screen/grid.h"
#include "player/screen/known_colours.h"
#include "player/screen/parser.h"
#include "player/screen/pc.h"

namespace marquil::player {

class PageView;

class PageSteps {
 public:
  PageSteps();

  // The steps at `p`, with the parser idle, reading `text`, and
  // `position` the line's position at `p`; returns where they end (`p` for
  // none).
  const char* take(const char* p, const char* end, std::uint64_t position, ScreenText text, Pc& pc, PageView& view);
  // The cells and colours at `p`, likewise.
  const char* cells_and_colours(const char* p, const char* end, std::uint64_t position, Parser& parser, Pc& pc,
                                PageView& view);

 private:
  static constexpr std::size_t max_text = 256;
  // A ticker's cells are told apart by a bit each.
  static constexpr std::size_t max_ticker = 32;
  // Where the texts of the last steps are, a ring: those still in the row
  // at the end.
  static constexpr std::size_t texts = 256;
  const char* texts_[texts] = {};
  std::uint64_t glyph_words_[256] = {};  // each byte's cell, blank in colour
  Cell cells_[max_text];
  std::uint8_t same_[max_text] = {};
  KnownColours colours_;
};

}  // namespace marquil::player
