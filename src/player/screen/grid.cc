/*
 * Keeps the cells row after row in one vector and changes them in place, cutting what it is given
 * to the grid's bounds first. Every change also widens one rectangle, through mark(), which grows
 * until forget_changes() empties it. Being a single rectangle, it may also cover cells between two
 * changes that stayed the same.
 */
#include "player/screen/grid.h"

#include <algorithm>

namespace marquil::player {

Grid::Grid(unsigned columns, unsigned rows) : columns_(columns), rows_(rows), cells_(std::size_t{columns} * rows) {}

void Grid::set(unsigned row, unsigned column, const Cell& cell) {
  if (row >= rows_ || column >= columns_) return;
  Cell& c = cells_[index(row, column)];
  if (c == cell) return;
  c = cell;
  mark(row, column);
}

void Grid::grow(unsigned rows) {
  if (rows <= rows_) return;
  cells_.resize(std::size_t{columns_} * rows);
  const unsigned first = rows_;
  rows_ = rows;
  // Two opposite corners are enough, as the rectangle spans all between them.
  mark(first, 0);
  mark(rows - 1, columns_ - 1);
}

void Grid::put(unsigned row, unsigned column, const Cell* cells, std::size_t n) {
  if (row >= rows_ || column >= columns_) return;
  n = std::min<std::size_t>(n, columns_ - column);
  Cell* to = &cells_[index(row, column)];
  // With first above last, nothing has differed yet. If only columns 10 and 14 differ, first is 10
  // and last 14, and columns 10 up to 15 (not included) are marked.
  unsigned first = columns_, last = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (to[i] == cells[i]) continue;
    to[i] = cells[i];
    first = std::min(first, static_cast<unsigned>(column + i));
    last = static_cast<unsigned>(column + i);
  }
  if (first <= last) mark(first, row, last + 1, row + 1);
}

void Grid::fill(unsigned row, unsigned from, unsigned to, const Cell& blank) {
  to = std::min(to, columns_);
  if (row >= rows_ || from >= to) return;
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(index(row, from)),
            cells_.begin() + static_cast<std::ptrdiff_t>(index(row, to)), blank);
  mark(from, row, to, row + 1);
}

void Grid::shift_rows(unsigned top, unsigned bottom, int count, const Cell& blank) {
  bottom = std::min(bottom, rows_);
  if (top >= bottom || count == 0) return;
  const unsigned band = bottom - top;
  // A count beyond the band blanks it all: 9 rows in a band of 5 gives n = 5, and no row is moved.
  const unsigned n = std::min<unsigned>(band, static_cast<unsigned>(count > 0 ? count : -count));
  const auto at = [this](unsigned row) { return cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 0)); };
  if (count > 0) {
    std::move(at(top + n), at(bottom), at(top));
    std::fill(at(bottom - n), at(bottom), blank);
  } else {
    // The ranges may overlap, so rows going down are moved from the last one back, before they are
    // written over.
    std::move_backward(at(top), at(bottom - n), at(bottom));
    std::fill(at(top), at(top + n), blank);
  }
  mark(0, top, columns_, bottom);
}

void Grid::shift_cells(unsigned row, unsigned column, int count, const Cell& blank) {
  if (row >= rows_ || column >= columns_ || count == 0) return;
  const unsigned span = columns_ - column;
  const unsigned n = std::min<unsigned>(span, static_cast<unsigned>(count > 0 ? count : -count));
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, column));
  const auto last = first + span;
  if (count > 0) {
    // With 80 columns, column 77 and count 2, the cell at 77 goes to 79, and 77 and 78 become
    // blank.
    std::move_backward(first, last - n, last);
    std::fill(first, first + n, blank);
  } else {
    std::move(first + n, last, first);
    std::fill(last - n, last, blank);
  }
  mark(column, row, columns_, row + 1);
}

void Grid::mark(unsigned left, unsigned top, unsigned right, unsigned bottom) {
  mark(top, left);
  mark(bottom - 1, right - 1);
}

void Grid::mark(unsigned row, unsigned column) {
  // An empty rectangle is replaced, since joining its zeros would stretch the result to the top
  // left corner.
  if (changed_.empty()) {
    changed_ = {column, row, column + 1, row + 1};
    return;
  }
  changed_.left = std::min(changed_.left, column);
  changed_.top = std::min(changed_.top, row);
  changed_.right = std::max(changed_.right, column + 1);
  changed_.bottom = std::max(changed_.bottom, row + 1);
}

}  // namespace marquil::player
