// The PC's screen as cells: for each cell of COLUMNS by ROWS the glyph it
// shows and its colours, and which cells changed since the last look. The
// pictures and the web page are drawn from it.
//
// Rows and columns count from 0 here. A grid's rows may grow (the canvas,
// which is as tall as the art), never its columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/screen/pc_pen.h"

namespace marquil::player {

struct Cell {
  std::uint8_t glyph = ' ';   // the code page 437 byte whose glyph the cell shows
  Rendition rendition;        // its colours, and whether it blinks
  char32_t character = U' ';  // the same glyph as a Unicode character
  bool operator==(const Cell&) const = default;
};

// Cells from `left` to `right` and from `top` to `bottom`, the ends not
// included.
struct CellRect {
  unsigned left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
  bool operator==(const CellRect&) const = default;
};

class Grid {
 public:
  // Every cell blank: a space, light grey on black.
  Grid(unsigned columns, unsigned rows);

  unsigned columns() const { return columns_; }
  unsigned rows() const { return rows_; }
  const Cell& at(unsigned row, unsigned column) const { return cells_[index(row, column)]; }

  // Sets a cell; one outside the grid is ignored.
  void set(unsigned row, unsigned column, const Cell& cell);
  // More rows at the bottom, blank (never fewer).
  void grow(unsigned rows);

  // The rest change many cells at once; what falls outside the grid is
  // left out, and blanks are `blank`.
  // `n` cells from (row, column) on, in that row.
  void put(unsigned row, unsigned column, const Cell* cells, std::size_t n);
  // The cells of a row from `from` to `to` (not included), as `blank`.
  void fill(unsigned row, unsigned from, unsigned to, const Cell& blank);
  // The rows from `top` to `bottom` (not included) move up (`count` > 0)
  // or down (`count` < 0) by |count| inside that band; the rows left
  // behind are blank.
  void shift_rows(unsigned top, unsigned bottom, int count, const Cell& blank);
  // The cells of a row from `column` to its end move right (`count` > 0)
  // or left (`count` < 0); those left behind are blank.
  void shift_cells(unsigned row, unsigned column, int count, const Cell& blank);

  // The rectangle that holds every cell set since the last forget_changes()
  // (or since the grid was made) to a value other than the one it had, and
  // every row added; empty when there are none.
  CellRect changes() const { return changed_; }
  void forget_changes() { changed_ = {}; }

 private:
  std::size_t index(unsigned row, unsigned column) const { return std::size_t{row} * columns_ + column; }
  void mark(unsigned row, unsigned column);
  // Marks the cells from `left` to `right` and `top` to `bottom`.
  void mark(unsigned left, unsigned top, unsigned right, unsigned bottom);

  unsigned columns_, rows_;
  std::vector<Cell> cells_;
  CellRect changed_;
};

}  // namespace marquil::player
