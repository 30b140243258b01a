// A cell as a word of eight bytes, for the shortcuts that make cells a
// word at a time: a glyph's cell in a blank rendition, with a rendition's
// bytes put in.
#pragma once

#include <cstdint>
#include <cstring>

#include "player/screen/glyphs.h"
#include "player/screen/grid.h"

namespace marquil::player {

static_assert(sizeof(Cell) == sizeof(std::uint64_t));

// A rendition's bytes in a cell of eight.
inline std::uint64_t pen_word(Rendition r) {
  std::uint64_t w;
  const Cell c{0, r, 0};
  std::memcpy(&w, &c, sizeof w);
  return w;
}

// The cells of the 256 bytes, as the PC makes them, in a blank rendition:
// a cell of text is one of them with pen_word() of its rendition put in.
inline void make_glyph_words(std::uint64_t (&words)[256]) {
  for (unsigned b = 0; b < 256; ++b) {
    const Cell c{static_cast<std::uint8_t>(b), Rendition{0, 0, false}, glyphs().character[b]};
    std::memcpy(&words[b], &c, sizeof c);
  }
}

}  // namespace marquil::player
