// The drawing operations of the PC's screen as the web page replays them:
// a compact binary stream (base64 in the page), each operation at its byte
// of the line, with the line's speed marks among them.
//
// The page keeps a grid of cells, a cursor that only the operations below
// move, and a colour (an attribute: foreground, background, blink) that
// cells are written in and that blanks are made of. Rows and columns count
// from 0. Numbers written as "varint" are unsigned LEB128: 7 bits a byte,
// the lowest first, the high bit set on every byte but the last.
//
//   0x00-0x7F  TEXT: head + 1 cells (1 to 128), a code page 437 glyph
//              byte each, written from the cursor to the right in the
//              colour; the cursor moves past them.
//   0x80-0x9F  WAIT: head - 0x7F bytes of the line (1 to 32) pass.
//   0xA0 n     WAIT n bytes (varint).
//   0xA1 a     COLOUR a: foreground in the low 4 bits, background in the
//   0xA2 a     high 4; 0xA2 the same, blinking.
//   0xA3       NEXT ROW: the cursor to column 0 of the row below.
//   0xA4 c     COLUMN c (varint): the cursor to column c of its row.
//   0xA5 r c   GOTO row r, column c (varints).
//   0xA6       SCROLL: every row up one, a blank row at the bottom.
//   0xA7-0xAC  CLEAR from the cursor (Clear, in its order): to the end of
//              its row, from the start of its row, the row, to the end of
//              the screen, from its start, all of it.
//   0xAD-0xB0 n  EDIT n (varint) from the cursor (Edit, in its order):
//              insert lines, delete lines (the cursor's row to the last),
//              insert characters, delete characters (the cursor to the end
//              of its row).
//   0xB1 n     GROW to n rows (varint), the new ones blank; never fewer.
//   0xB2 n     SPEED: from here on the line runs at n baud (varint), 0
//              for no waiting.
//   0xB3       SPEED: from here on at the speed chosen in the page.
//   0xB4 n     TEXT of n cells (varint) that take no time: a tab's spaces
//              after the first, which are several cells for one byte.
//   0xB5       LEFT: the cursor one column to the left.
//
// Time: the line's position starts at 0. A WAIT adds to it; each cell of a
// TEXT adds one before it is shown, so that a byte of art that is a cell
// costs one byte of the stream beside its glyph. An operation happens when
// the line has begun the byte at its position (byte k begins k * 10 / baud
// seconds in), the same rule as marqplay's at a terminal. The stream ends
// with a WAIT to the line's last byte, so its position then is the line's
// length.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "player/record/output_block.h"
#include "player/screen/grid.h"
#include "player/screen/pc_pen.h"

namespace marquil::player {

namespace page_op {
constexpr std::uint8_t text = 0x00, wait = 0x80, wait_long = 0xA0, colour = 0xA1, colour_blink = 0xA2, next_row = 0xA3,
                       column = 0xA4, go_to = 0xA5, scroll = 0xA6, clear = 0xA7, edit = 0xAD, grow = 0xB1, speed = 0xB2,
                       chosen_speed = 0xB3, untimed_text = 0xB4, left = 0xB5;
constexpr unsigned max_text = 128, max_wait = 32;
}  // namespace page_op

// What a CLEAR clears, and what an EDIT does, in the order of their codes.
enum class Clear : std::uint8_t { line_right, line_left, line, below, above, all };
enum class PageEdit : std::uint8_t { insert_lines, delete_lines, insert_characters, delete_characters };

// Writes the stream into a buffer of its own, which the caller takes from
// and empties as it likes (each operation is whole when a call returns).
class PageOps {
 public:
  // The stream written since the last clear().
  std::string_view bytes() const { return buffer_.bytes(); }
  void clear() { buffer_.clear(); }

  // The operations that follow happen at `position` of the line or later:
  // a text's first cell there, each next one a byte later up to `last`,
  // and those after it at once. A position behind the stream's changes
  // nothing.
  void reach(std::uint64_t position, std::uint64_t last) {
    target_ = std::max(target_, position);
    last_ = last;
  }
  void reach(std::uint64_t position) { reach(position, position); }
  // The colour that blanks are made of, from now on.
  void pen(Rendition r) { pen_ = r; }

  // `n` cells from (row, column) on. With `same`, the cells for which it
  // is not 0 are on the screen already: where that saves bytes, they are
  // left out (their time passes all the same).
  void put(unsigned row, unsigned column, const Cell* cells, std::size_t n, const std::uint8_t* same = nullptr);
  void scroll();
  void clear(Clear what, unsigned row, unsigned column);
  void edit(PageEdit what, unsigned row, unsigned column, unsigned count);
  void grow(unsigned rows);
  // A ticker's steps (page_steps.h), as edit() and put() write each
  // between the reach() to each of its events: the deletion of `count`
  // characters at (row, from), then the cells of `n` glyph bytes in the
  // colour `r` at (row, column), each a byte after the one before. Step m
  // begins at `line` + m * `step` of the line, the deletion's sequence ends
  // `deleted` bytes into it and the text begins `text` bytes into it, at
  // `glyphs` + m * `step`; bit i of `fresh[m]` is set for each cell i not
  // on the screen already. Writes the steps from the first on while they
  // are ones that those would write this way (`r` the colour and the
  // pen's, no target past the deletion, max_step cells at most), and
  // returns how many it wrote.
  struct TickerShape {
    std::size_t step = 0, deleted = 0, text = 0;
    unsigned row = 0, from = 0, count = 0, column = 0;
    std::size_t n = 0;
    Rendition r;
  };
  static constexpr std::size_t max_step = 16;
  std::size_t ticker_steps(const TickerShape& shape, std::uint64_t line, const char* glyphs, const std::uint32_t* fresh,
                           std::size_t steps);
  // A speed from here on; none: the page's own.
  void speed(std::optional<std::uint32_t> baud);
  // The line's end: its position up to `position`.
  void finish(std::uint64_t position);

  std::uint64_t position() const { return position_; }

 private:
  // Room for `n` bytes more at the stream's end, which an operation fills
  // through a pointer of its own and done() takes in: written a byte at a
  // time into a string, each byte would be a call's worth of checks.
  char* room(std::size_t n) { return buffer_.room(n); }
  void done(const char* o) { buffer_.end_at(o); }
  // Each writes at `o` and returns where its bytes end.
  char* wait_for(char* o, std::uint64_t position);
  char* colour(char* o, Rendition r);
  char* cursor_to(char* o, unsigned row, unsigned column);
  char* text(char* o, const Cell* cells, std::size_t n, bool timed);

  OutputBlock buffer_;
  std::uint64_t position_ = 0, target_ = 0, last_ = 0;
  unsigned row_ = 0, column_ = 0;
  Rendition colour_, pen_;
};

}  // namespace marquil::player
