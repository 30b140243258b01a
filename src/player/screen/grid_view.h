// A view of the PC's screen (view.h) as a grid of cells (grid.h): what
// pictures and pages are drawn from. GridScreen puts the three layers
// together: bytes in, the grid's cells out.
#pragma once

#include <string_view>

#include "player/screen/grid.h"
#include "player/screen/parser.h"
#include "player/screen/pc.h"
#include "player/screen/view.h"

namespace marquil::player {

class GridView final : public View {
 public:
  explicit GridView(Grid& grid) : grid_(grid) {}

  void pen(Rendition r) override { blank_.rendition = r; }
  void put(Cursor at, const Cell* cells, std::size_t n) override { grid_.put(at.row - 1, at.col - 1, cells, n); }
  void move(Cursor, Cursor, const Sequence*) override {}
  void control(unsigned char, Cursor, Cursor, bool) override {}
  void scroll(Cursor) override { grid_.shift_rows(0, grid_.rows(), 1, blank_); }
  void erase(Erase what, Cursor at, const Sequence* asked) override;
  void edit(Edit what, Cursor at, unsigned count, const Sequence* asked) override;
  void grow(unsigned rows) override { grid_.grow(rows); }

 private:
  Grid& grid_;
  Cell blank_;
};

// What the PC shows of a stream, in a grid: a screen of `columns` by
// `rows`, or a canvas that starts with as many rows and grows (pc.h).
class GridScreen {
 public:
  GridScreen(unsigned columns, unsigned rows, bool canvas = false, ScreenText text = ScreenText::cp437,
             unsigned screen_rows = 0);

  const Grid& grid() const { return grid_; }
  Grid& grid() { return grid_; }
  Pc& pc() { return pc_; }
  Parser& parser() { return parser_; }

  // Follows the bytes, in any pieces; speed codes change nothing here.
  void feed(std::string_view bytes);
  // The file has ended (parser.h); the next is shown again after byte 26.
  void end_file();
  void set_text(ScreenText text) { parser_.set_text(text); }
  void set_ice(bool ice) { pc_.set_ice(ice); }

 private:
  Grid grid_;
  GridView view_;
  Parser parser_;
  Pc pc_;
};

}  // namespace marquil::player
