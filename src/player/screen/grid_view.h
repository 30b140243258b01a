// A view of the PC's screen (view.h) as a grid of cells (grid.h): what
// pictures and pages are drawn from. GridScreen puts the three layers
// together: bytes in, the grid's cells out.
#pragma once

#include <cstdint>
#include <string_view>

#include "player/screen/grid.h"
#include "player/screen/known_colours.h"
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
//
// Its shortcut, on by default (shortcuts()): a step that comes again and
// again, as MARQUIL's steps do, is taken at once for all the times it comes
// in a row, without the parser's events. A step is a cursor position
// (ESC "[" row ";" column "H") in a row of the screen, then either colours
// (one SGR) or the deletion of k characters there (ESC "[" k "P") and a
// second position in the same row, then printable bytes (k of them after
// a deletion) that end before the row's last column. Off, and with the
// parser's shortcut off too, every byte goes through the parser and the
// PC; the cells and their changes are the same.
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

  void shortcuts(bool on) {
    shortcuts_ = on;
    parser_.shortcuts(on);
  }
  bool shortcuts() const { return shortcuts_; }

 private:
  // The shortcut: the steps at `p`, with the parser idle; returns where
  // they end (`p` for none).
  const char* fast(const char* p, const char* end);
  const char* steps(const char* p, const char* end);
  const char* cells_and_colours(const char* p, const char* end);
  const char* colour_steps(const char* p, const char* end, unsigned row, unsigned col, const char* text);
  const char* ticker_steps(const char* p, const char* end, unsigned row, unsigned from, unsigned k, unsigned col,
                           const char* text);
  void put_text(unsigned row, unsigned col, const char* text, std::size_t n, Rendition r);

  Grid grid_;
  GridView view_;
  Parser parser_;
  Pc pc_;
  bool shortcuts_ = true;
  // Where the texts of the last steps of a ticker are, a ring.
  static constexpr std::size_t ticker_texts = 256;
  const char* texts_[ticker_texts] = {};
  Cell run_[256];                        // the cells of a text on their way to the grid
  Cell line_[256];                       // the cells that cells_and_colours() gathers
  std::uint64_t glyph_words_[256] = {};  // each byte's cell, blank in colour
  KnownColours colours_;
};

}  // namespace marquil::player
