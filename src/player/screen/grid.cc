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
  mark(first, 0);
  mark(rows - 1, columns_ - 1);
}

void Grid::mark(unsigned row, unsigned column) {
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
