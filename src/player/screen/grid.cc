#include "player/screen/grid.h"

#include <algorithm>
#include <cstring>

namespace marquil::player {

namespace {

// Cells compared eight bytes at a time: a cell has no padding.
static_assert(sizeof(Cell) == 8);
inline std::uint64_t word_of(const Cell& c) {
  std::uint64_t w;
  std::memcpy(&w, &c, sizeof w);
  return w;
}

}  // namespace

Grid::Grid(unsigned columns, unsigned rows) : columns_(columns), rows_(rows), cells_(std::size_t{columns} * rows) {}

void Grid::set(unsigned row, unsigned column, const Cell& cell) {
  if (row >= rows_ || column >= columns_) return;
  Cell& c = cells_[index(row, column)];
  if (c == cell) return;
  c = cell;
  mark(row, column);
}

void Grid::unroll() {
  if (first_ == 0) return;
  std::rotate(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(std::size_t{first_} * columns_),
              cells_.end());
  first_ = 0;
}

void Grid::grow(unsigned rows) {
  if (rows <= rows_) return;
  unroll();
  cells_.resize(std::size_t{columns_} * rows);
  const unsigned first = rows_;
  rows_ = rows;
  mark(first, 0);
  mark(rows - 1, columns_ - 1);
}

void Grid::put(unsigned row, unsigned column, const Cell* cells, std::size_t n) {
  if (row >= rows_ || column >= columns_) return;
  n = std::min<std::size_t>(n, columns_ - column);
  Cell* to = &cells_[index(row, column)];
  // Only the cells from the first that differs to the last are copied.
  std::size_t first = 0;
  while (first < n && word_of(to[first]) == word_of(cells[first])) ++first;
  if (first == n) return;
  std::size_t last = n;
  while (word_of(to[last - 1]) == word_of(cells[last - 1])) --last;
  std::copy(cells + first, cells + last, to + first);
  mark(static_cast<unsigned>(column + first), row, static_cast<unsigned>(column + last), row + 1);
}

void Grid::fill(unsigned row, unsigned from, unsigned to, const Cell& blank) {
  to = std::min(to, columns_);
  if (row >= rows_ || from >= to) return;
  Cell* cells = row_at(row);
  std::fill(cells + from, cells + to, blank);
  mark(from, row, to, row + 1);
}

void Grid::shift_rows(unsigned top, unsigned bottom, int count, const Cell& blank) {
  bottom = std::min(bottom, rows_);
  if (top >= bottom || count == 0) return;
  const unsigned band = bottom - top;
  const unsigned n = std::min<unsigned>(band, static_cast<unsigned>(count > 0 ? count : -count));
  if (top == 0 && bottom == rows_ && n < band) {
    // The whole grid: the ring turns, and the rows that come in are blank.
    first_ = count > 0 ? (first_ + n) % rows_ : (first_ + rows_ - n) % rows_;
  } else if (count > 0) {
    for (unsigned r = top; r + n < bottom; ++r) std::copy_n(row_at(r + n), columns_, row_at(r));
  } else {
    for (unsigned r = bottom; r-- > top + n;) std::copy_n(row_at(r - n), columns_, row_at(r));
  }
  const unsigned blank_from = count > 0 ? bottom - n : top;
  for (unsigned r = blank_from; r < blank_from + n; ++r) std::fill(row_at(r), row_at(r) + columns_, blank);
  mark(0, top, columns_, bottom);
}

void Grid::shift_cells(unsigned row, unsigned column, int count, const Cell& blank) {
  if (row >= rows_ || column >= columns_ || count == 0) return;
  const unsigned span = columns_ - column;
  const unsigned n = std::min<unsigned>(span, static_cast<unsigned>(count > 0 ? count : -count));
  Cell* const first = row_at(row) + column;
  Cell* const last = first + span;
  if (count > 0) {
    std::copy_backward(first, last - n, last);
    std::fill(first, first + n, blank);
  } else {
    std::copy(first + n, last, first);
    std::fill(last - n, last, blank);
  }
  mark(column, row, columns_, row + 1);
}

void Grid::mark(unsigned left, unsigned top, unsigned right, unsigned bottom) {
  if (changed_.empty()) {
    changed_ = {left, top, right, bottom};
    return;
  }
  changed_.left = std::min(changed_.left, left);
  changed_.top = std::min(changed_.top, top);
  changed_.right = std::max(changed_.right, right);
  changed_.bottom = std::max(changed_.bottom, bottom);
}

void Grid::mark(unsigned row, unsigned column) { mark(column, row, column + 1, row + 1); }

}  // namespace marquil::player
