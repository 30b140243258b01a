// The layers of the PC's screen held to each other: the terminal view's
// bytes, played into libvterm, against the grid view's cells, for the same
// input through the same parser and PC; and the grid against the PC's rules
// written apart (support/pc_grid.h).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "player/screen/glyphs.h"
#include "player/screen/grid_view.h"
#include "player/screen/pc_screen.h"
#include "support/grid_cell.h"
#include "support/pc_grid.h"
#include "support/pc_screen_shortcuts.h"
#include "support/random_art.h"
#include "support/screen_fixtures.h"
#include "support/vt_screen.h"

namespace marquil::test {
namespace {

using player::Palette;
using player::PcScreen;
using player::ScreenSettings;
using player::ScreenText;
// The terminal view's bytes, with the shortcuts on and off, played into
// libvterm, against the grid that the same PC fills from the same input
// cut at the same places, cell by cell (glyph, colours, blinking) and the
// cursor; and that grid against the PC's rules.
struct Shape {
  unsigned columns, rows, term_columns, term_rows;
  ScreenText text = ScreenText::cp437;
  Palette palette = Palette::terminal;
  bool ice = false;
};

// Returns the first cell that differs, or "".
std::string first_difference(const std::string& art, const Shape& shape, std::uint32_t cuts, bool shortcuts) {
  ScreenSettings s;
  s.columns = shape.columns;
  s.rows = shape.rows;
  s.view_columns = shape.term_columns;
  s.view_rows = shape.term_rows;
  s.text = shape.text;
  s.palette = shape.palette;
  s.ice = shape.ice;
  PcScreen screen(s);
  if (!shortcuts) player::PcScreenShortcuts::turn_off(screen);
  player::GridScreen cells(shape.columns, shape.rows, false, shape.text);
  cells.set_ice(shape.ice);
  VtScreen vt(static_cast<int>(shape.term_rows), static_cast<int>(shape.term_columns));
  std::mt19937 random(cuts);
  std::string out;
  screen.open(out);
  for (std::size_t at = 0; at < art.size();) {
    // Pieces of a byte, of seven, of up to 300 at random, or all at once.
    const std::size_t n = cuts % 4 == 0 ? 1 : cuts % 4 == 1 ? 7 : cuts % 4 == 2 ? 1 + random() % 300 : art.size();
    std::string_view piece = std::string_view(art).substr(at, n);
    at += piece.size();
    cells.feed(piece);
    while (!piece.empty()) piece.remove_prefix(screen.convert(piece, out).used);
    // The PC behind the terminal's shortcuts is where the grid's PC is.
    const player::Cursor c = cells.pc().cursor();
    if (screen.row() != c.row || screen.column() != c.col)
      return "after byte " + std::to_string(at) + ", the screen's cursor at " + std::to_string(screen.row()) + ";" +
             std::to_string(screen.column()) + ", the grid's at " + std::to_string(c.row) + ";" + std::to_string(c.col);
  }
  screen.end_file(out);
  cells.end_file();
  vt.feed_utf8(out);
  const player::Grid& g = cells.grid();
  for (int row = 1; row <= static_cast<int>(shape.term_rows); ++row) {
    for (int col = 1; col <= static_cast<int>(shape.term_columns); ++col) {
      // Past the screen, a wider terminal's erases may colour its cells:
      // they stay blank.
      const bool on_screen = row <= static_cast<int>(shape.rows) && col <= static_cast<int>(shape.columns);
      const PcCell shown = vt.pc_cell(row, col);
      // A character a terminal may show wider or narrower than a cell (as
      // the terminal view knows: glyphs.h) covers its neighbour, or is
      // covered.
      auto odd = [&](int c) {
        return c >= 1 && c <= static_cast<int>(shape.columns) && !player::glyphs().narrow(grid_cell(g, row, c).glyph) &&
               grid_cell(g, row, c).glyph != U'\uFFFD';
      };
      if (on_screen && (odd(col) || odd(col - 1))) continue;
      const std::string want = on_screen ? describe(grid_cell(g, row, col)) : "blank";
      const std::string got = on_screen ? describe(shown) : shown.glyph == U' ' ? "blank" : describe(shown);
      if (got != want) {
        return "row " + std::to_string(row) + ", column " + std::to_string(col) + ": the terminal shows " + got +
               ", the grid " + want;
      }
    }
  }
  const player::Cursor c = cells.pc().cursor();
  if (static_cast<unsigned>(vt.cursor_row()) != c.row || static_cast<unsigned>(vt.cursor_col()) != c.col)
    return "the cursor at " + std::to_string(vt.cursor_row()) + ";" + std::to_string(vt.cursor_col()) +
           ", the PC's at " + std::to_string(c.row) + ";" + std::to_string(c.col);
  if (shape.text != ScreenText::cp437) return "";
  PcGrid pc(static_cast<int>(shape.columns), static_cast<int>(shape.rows), shape.ice);
  pc.feed(art);
  for (int row = 1; row <= static_cast<int>(shape.rows); ++row) {
    for (int col = 1; col <= static_cast<int>(shape.columns); ++col) {
      if (describe(grid_cell(g, row, col)) != describe(pc.cell(row, col)))
        return "row " + std::to_string(row) + ", column " + std::to_string(col) + ": the grid has " +
               describe(grid_cell(g, row, col)) + ", the PC's rules " + describe(pc.cell(row, col));
    }
  }
  if (pc.cursor_row() != static_cast<int>(c.row) || pc.cursor_col() != static_cast<int>(c.col))
    return "the PC's cursor at " + std::to_string(c.row) + ";" + std::to_string(c.col) + ", the rules' at " +
           std::to_string(pc.cursor_row()) + ";" + std::to_string(pc.cursor_col());
  return "";
}

TEST(Layers, TheTerminalShowsWhatTheGridHolds) {
  std::vector<std::string> inputs = marquil_streams();
  for (const std::string& run : marquil_runs()) inputs.push_back(run);
  for (const Fixture& f : fixtures()) {
    if (f.columns == 80 && f.rows == 25 && !f.ice && !f.utf8) inputs.push_back(f.art);
  }
  for (std::uint32_t seed = 0; seed < 60; ++seed) inputs.push_back(random_art(1000 + seed));
  const Shape shapes[] = {
      {80, 25, 80, 25},   {80, 25, 132, 50, ScreenText::cp437, Palette::vga},
      {80, 25, 84, 28},   {40, 25, 80, 25, ScreenText::cp437, Palette::terminal, true},
      {132, 50, 132, 50}, {9, 4, 9, 4},
      {13, 6, 20, 9},     {80, 25, 80, 25, ScreenText::utf8},
  };
  int failures = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    for (std::size_t k = 0; k < std::size(shapes); ++k) {
      for (bool shortcuts : {true, false}) {
        const auto cuts = static_cast<std::uint32_t>(i * 7 + k + (shortcuts ? 0 : 2));
        const std::string wrong = first_difference(inputs[i], shapes[k], cuts, shortcuts);
        if (wrong.empty()) continue;
        ADD_FAILURE() << "input " << i << ", shape " << k << ", cuts " << cuts << ", shortcuts " << shortcuts << ": "
                      << wrong;
        if (++failures == 5) return;
      }
    }
  }
}

// Returns what differs between the grid that the shortcut fills and the
// one that takes every byte through the parser and the PC, for the same
// pieces: the cells, the changes since each look, the cursor; or "".
std::string shortcut_difference(const std::string& art, unsigned columns, unsigned rows, bool canvas, ScreenText text,
                                std::uint32_t cuts) {
  player::GridScreen fast(columns, rows, canvas, text), plain(columns, rows, canvas, text);
  plain.shortcuts(false);
  std::mt19937 random(cuts);
  auto cells_differ = [&] {
    const player::Grid &a = fast.grid(), &b = plain.grid();
    if (a.rows() != b.rows())
      return "the shortcut's grid has " + std::to_string(a.rows()) + " rows, the other " + std::to_string(b.rows());
    for (unsigned row = 0; row < a.rows(); ++row) {
      for (unsigned col = 0; col < a.columns(); ++col) {
        if (!(a.at(row, col) == b.at(row, col)))
          return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1) + ": " +
                 describe(grid_cell(a, static_cast<int>(row + 1), static_cast<int>(col + 1))) + " against " +
                 describe(grid_cell(b, static_cast<int>(row + 1), static_cast<int>(col + 1)));
      }
    }
    return std::string();
  };
  for (std::size_t at = 0; at < art.size();) {
    const std::size_t n = cuts % 4 == 0 ? 1 : cuts % 4 == 1 ? 7 : cuts % 4 == 2 ? 1 + random() % 300 : art.size();
    const std::string_view piece = std::string_view(art).substr(at, n);
    at += piece.size();
    fast.feed(piece);
    plain.feed(piece);
    const std::string where = "after byte " + std::to_string(at) + ", ";
    const player::CellRect a = fast.grid().changes(), b = plain.grid().changes();
    if (!(a == b))
      return where + "the changes " + std::to_string(a.left) + "," + std::to_string(a.top) + "-" +
             std::to_string(a.right) + "," + std::to_string(a.bottom) + " against " + std::to_string(b.left) + "," +
             std::to_string(b.top) + "-" + std::to_string(b.right) + "," + std::to_string(b.bottom);
    if (!(fast.pc().cursor() == plain.pc().cursor()) || fast.pc().rendition_code() != plain.pc().rendition_code())
      return where + "the PC's cursor or pen differs";
    if (random() % 3 == 0) {
      fast.grid().forget_changes();
      plain.grid().forget_changes();
    }
    if (random() % 64 == 0 || at == art.size()) {
      if (std::string wrong = cells_differ(); !wrong.empty()) return where + wrong;
    }
  }
  return "";
}

TEST(Layers, TheGridsShortcutKeepsToThePlainPath) {
  struct GridShape {
    unsigned columns, rows;
    bool canvas = false;
    ScreenText text = ScreenText::cp437;
  };
  const GridShape shapes[] = {
      {80, 25}, {40, 25, true}, {9, 4}, {13, 6, false, ScreenText::utf8}, {80, 25, false, ScreenText::bytes}, {3, 2},
  };
  int failures = 0;
  for (std::size_t k = 0; k < std::size(shapes); ++k) {
    const GridShape& shape = shapes[k];
    std::vector<std::string> inputs = marquil_streams();
    for (const std::string& run : marquil_runs()) inputs.push_back(run);
    for (std::uint32_t seed = 0; seed < 30; ++seed) inputs.push_back(step_art(seed, shape.columns, shape.rows));
    for (std::uint32_t seed = 0; seed < 10; ++seed) inputs.push_back(random_art(2000 + seed));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const auto cuts = static_cast<std::uint32_t>(i * 5 + k);
      const std::string wrong =
          shortcut_difference(inputs[i], shape.columns, shape.rows, shape.canvas, shape.text, cuts);
      if (wrong.empty()) continue;
      ADD_FAILURE() << "shape " << k << ", input " << i << ", cuts " << cuts << ": " << wrong;
      if (++failures == 5) return;
    }
  }
  for (const Fixture& f : fixtures()) {
    for (std::uint32_t cuts = 0; cuts < 4; ++cuts) {
      const std::string wrong =
          shortcut_difference(f.art, static_cast<unsigned>(f.columns), static_cast<unsigned>(f.rows), false,
                              f.utf8 ? ScreenText::utf8 : ScreenText::cp437, cuts);
      if (!wrong.empty()) ADD_FAILURE() << f.name << ", cuts " << cuts << ": " << wrong;
    }
  }
}

// A cell that the steps change and change back is a change, though the
// last step leaves it as it was.
TEST(Layers, TheGridsShortcutMarksAChangeThatItsLastStepUndoes) {
  const std::string step = "\x1b[3;5H\x1b[1;33m";
  for (bool shortcuts : {true, false}) {
    player::GridScreen cells(80, 25);
    cells.shortcuts(shortcuts);
    cells.feed(step + "qqq");
    cells.grid().forget_changes();
    cells.feed(step + "qqq" + step + "qrq" + step + "qqq");
    EXPECT_EQ(cells.grid().changes(), (player::CellRect{5, 2, 6, 3})) << shortcuts;
  }
}

// The issue that showed the shortcuts needed a reference of their own:
// a cursor up from row 3 by 3 stops at row 1, also on the fast path.
TEST(Layers, ACursorUpByTheRowsAboveItStopsAtTheTop) {
  const std::string art = "\x1b[3;5H\x1b[3AX" + std::string(40, 'y') + "\x1b[3;5H\x1b[3AX" + std::string(40, 'z');
  for (std::uint32_t cuts = 0; cuts < 4; ++cuts) {
    EXPECT_EQ(first_difference(art + art, {80, 25, 80, 25}, cuts, true), "") << cuts;
  }
}

}  // namespace
}  // namespace marquil::test
