// The PC's screen for the tests, as a grid of cells: the rules of the PC's
// ANSI driver applied to a whole input, written apart from the player's
// model so that the two can be compared. It knows what the PC did with
// each byte (the wrap at once, the scroll at the last row, the low bytes'
// glyphs, the end at byte 26), the cursor moves and their edges, the
// colours with bright and iCE, and the editing sequences of terminals that
// the model lets through.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "support/pc_cell.h"

namespace marquil::test {

class PcGrid {
 public:
  // `utf8`: the input is UTF-8, one character a cell; else code page 437.
  PcGrid(int columns, int rows, bool ice, bool utf8 = false);

  // The whole input.
  void feed(std::string_view bytes);

  // Rows and columns count from 1.
  const PcCell& cell(int row, int col) const { return cells_[static_cast<std::size_t>((row - 1) * cols_ + col - 1)]; }
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  int columns() const { return cols_; }
  int rows() const { return rows_; }

 private:
  PcCell& at(int row, int col) { return cells_[static_cast<std::size_t>((row - 1) * cols_ + col - 1)]; }
  PcCell blank() const;
  PcCell pen() const;
  void put(char32_t glyph);
  void line_feed();
  // Reads a sequence starting at bytes[i] (the byte after ESC); returns
  // the index after it, or of the byte that broke it off.
  std::size_t escape(std::string_view bytes, std::size_t i);
  void control(std::string_view parameters, std::string_view intermediates, char final_byte);
  void sgr(const std::vector<unsigned>& codes);
  void move(int row, int col);

  int cols_, rows_;
  bool ice_, utf8_;
  std::vector<PcCell> cells_;
  int row_ = 1, col_ = 1;
  std::pair<int, int> saved_{1, 1};  // ESC "[s": row and column
  // The attribute as the PC kept it.
  int fg_ = 7, bg_ = 0;
  bool bright_ = false, blink_ = false, reverse_ = false, conceal_ = false;
};

}  // namespace marquil::test
