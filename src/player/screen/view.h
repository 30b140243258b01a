// The second layer's output: what the PC does to its screen, as drawing
// operations that a view carries out. The PC (pc.h) calls them in the
// order its screen changes; a view draws the screen its own way: the
// bytes of a terminal (terminal_view.h), the cells of a grid (grid_view.h).
//
// Rows and columns count from 1 here, as the PC's cursor does. Every
// operation stays inside the PC's screen: cells never run past the end of
// their row, counts never past the screen's edge.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/screen/grid.h"
#include "player/screen/pc_pen.h"

namespace marquil::player {

struct Sequence;

struct Cursor {
  unsigned row = 1, col = 1;
  bool operator==(const Cursor&) const = default;
};

// What an erase clears, from the cursor: to the end of its row, from the
// start of its row, the whole row, to the end of the screen, from its
// start, or all of it (and the cursor goes home).
enum class Erase : std::uint8_t { line_right, line_left, line, below, above, all };

// Insert and delete line (IL, DL: from the cursor's row to the bottom) and
// character (ICH, DCH: from the cursor to the end of its row).
enum class Edit : std::uint8_t { insert_lines, delete_lines, insert_characters, delete_characters };

class View {
 public:
  virtual ~View() = default;

  // The colours of what is written from now on: of cells, and of the
  // blanks that erases, edits and scrolls leave.
  virtual void pen(Rendition r) = 0;
  // `n` cells from `at` on, left to right in its row.
  virtual void put(Cursor at, const Cell* cells, std::size_t n) = 0;
  // Where the cursor is after a character and the wrap it may have made.
  virtual void rest(Cursor) {}
  // The cursor moved from `from` to `to`: by the sequence `asked`, or by a
  // restore (null).
  virtual void move(Cursor from, Cursor to, const Sequence* asked) = 0;
  // BEL, BS, CR, or LF above the last row, from `from` to `to`. `whole`:
  // a byte of the text as it came (not one that broke off a sequence, nor
  // the wrap after the last column).
  virtual void control(unsigned char byte, Cursor from, Cursor to, bool whole) = 0;
  // A line feed in the last row: every row up one, a blank row at the
  // bottom; the cursor stays at `at`.
  virtual void scroll(Cursor at) = 0;
  virtual void erase(Erase what, Cursor at, const Sequence* asked) = 0;
  // `count` lines or characters, already kept inside the screen.
  virtual void edit(Edit what, Cursor at, unsigned count, const Sequence* asked) = 0;
  // A canvas (pc.h) has grown to `rows`.
  virtual void grow(unsigned) {}
  // A sequence that the PC passes on with the terminal's meaning, which
  // changes no cell (a line speed that is no speed code).
  virtual void pass(const Sequence&) {}
  // A speed code: the bytes after it come at `baud` (0: no waiting).
  virtual void speed(std::uint32_t) {}
};

}  // namespace marquil::player
