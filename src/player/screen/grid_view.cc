#include "player/screen/grid_view.h"

#include <algorithm>

namespace marquil::player {

void GridView::erase(Erase what, Cursor at, const Sequence*) {
  const unsigned row = at.row - 1, col = at.col - 1, columns = grid_.columns();
  switch (what) {
    case Erase::line_right:
      grid_.fill(row, col, columns, blank_);
      break;
    case Erase::line_left:
      grid_.fill(row, 0, col + 1, blank_);
      break;
    case Erase::line:
      grid_.fill(row, 0, columns, blank_);
      break;
    case Erase::below:
      grid_.fill(row, col, columns, blank_);
      for (unsigned r = row + 1; r < grid_.rows(); ++r) grid_.fill(r, 0, columns, blank_);
      break;
    case Erase::above:
      for (unsigned r = 0; r < row && r < grid_.rows(); ++r) grid_.fill(r, 0, columns, blank_);
      grid_.fill(row, 0, col + 1, blank_);
      break;
    case Erase::all:
      for (unsigned r = 0; r < grid_.rows(); ++r) grid_.fill(r, 0, columns, blank_);
      break;
  }
}

void GridView::edit(Edit what, Cursor at, unsigned count, const Sequence*) {
  const int n = static_cast<int>(count);
  switch (what) {
    case Edit::insert_lines:
      grid_.shift_rows(at.row - 1, grid_.rows(), -n, blank_);
      break;
    case Edit::delete_lines:
      grid_.shift_rows(at.row - 1, grid_.rows(), n, blank_);
      break;
    case Edit::insert_characters:
      grid_.shift_cells(at.row - 1, at.col - 1, n, blank_);
      break;
    case Edit::delete_characters:
      grid_.shift_cells(at.row - 1, at.col - 1, -n, blank_);
      break;
  }
}

GridScreen::GridScreen(unsigned columns, unsigned rows, bool canvas, ScreenText text, unsigned screen_rows)
    : grid_(std::clamp(columns, 1u, 65535u), std::clamp(rows, 1u, 65535u)),
      view_(grid_),
      parser_(text),
      pc_(columns, rows, view_, canvas, screen_rows) {}

void GridScreen::feed(std::string_view bytes) {
  parser_.new_piece();
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end && !pc_.ended()) pc_.act(parser_.next(p, end));
}

void GridScreen::end_file() {
  pc_.act(parser_.finish());
  pc_.next_file();
}

}  // namespace marquil::player
