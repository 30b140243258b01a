// libFuzzer target: the PC's screen in its layers (parser, PC, views). An
// input's first four bytes choose the settings (the screen's size, the
// terminal's, the text, the palette, iCE, the size of the pieces it is
// given in, the terminal view's shortcuts on or off); the rest is the art.
// The terminal view's output goes to a terminal emulator (libvterm), and
// the same pieces to the grid view. Besides the sanitizers' findings it
// checks what must always hold:
//  - the model's cursor stays on its screen, and after every piece it is
//    where the grid's PC has it;
//  - the terminal gets no glyph past the screen's last row or column;
//  - the output of code page 437 and UTF-8 text is UTF-8;
//  - after close(), autowrap is on and the scroll region is the whole
//    terminal: a line longer than the terminal wraps, and a line feed in
//    its last row scrolls its first row away;
//  - the terminal shows what the grid holds, cell by cell, in the columns
//    it has room for (all of the screen's rows), and on a terminal as
//    large as the screen its cursor is the grid's;
//  - on a terminal as large as the screen, code page 437 art shows what the
//    PC showed (support/pc_grid.h), cell by cell;
//  - the grid that its shortcut fills holds, after every piece, the cells,
//    the changes and the cursor of a grid that takes every byte through
//    the parser and the PC.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "player/screen/glyphs.h"
#include "player/screen/grid_view.h"
#include "player/screen/pc_screen.h"
#include "player/source/encoding.h"
#include "support/grid_cell.h"
#include "support/pc_grid.h"
#include "support/pc_screen_shortcuts.h"
#include "support/vt_screen.h"

namespace {

using namespace marquil::player;
using marquil::test::grid_cell;
using marquil::test::PcCell;
using marquil::test::PcGrid;
using marquil::test::VtScreen;

// Names the check that failed, so that a crash says which rule broke.
void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "pc_screen_fuzz: %s\n", what);
  std::abort();
}

bool same(const PcCell& a, const PcCell& b) {
  if (a.glyph != b.glyph || a.bg != b.bg) return false;
  return a.glyph == U' ' || (a.fg == b.fg && a.blink == b.blink);
}

// The terminal's cells against the grid's, where both have them. A
// character that a terminal may show wider or narrower than a cell (as the
// terminal view knows) covers its neighbour, or is covered, and one of no
// width is joined to the cell before it (libvterm joins it to the last
// character it printed, even one that a line's deletion has taken away):
// those cells are left out.
void check_against_grid(const VtScreen& vt, const Grid& g, int rows, int cols) {
  auto odd = [&](int row, int col) {
    if (col < 1) return false;
    const char32_t c = g.at(static_cast<unsigned>(row - 1), static_cast<unsigned>(col - 1)).character;
    return !glyphs().narrow(c) && c != U'\uFFFD';
  };
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      if (odd(row, col) || odd(row, col - 1) || (col < cols && odd(row, col + 1))) continue;
      check(same(vt.pc_cell(row, col), grid_cell(g, row, col)), "the terminal unlike the grid");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::string_view art(reinterpret_cast<const char*>(data) + 4, size - 4);
  ScreenSettings s;
  s.columns = 1 + data[0] % 96;
  s.rows = 1 + data[1] % 40;
  // The terminal: as large as the screen, larger, or smaller. Two columns
  // at least, as libvterm cannot place a wide character in fewer.
  const unsigned shape = data[2] % 3;
  const int term_cols = std::max(2, static_cast<int>(shape == 0   ? s.columns
                                                     : shape == 1 ? s.columns + 4
                                                                  : 1 + s.columns / 2));
  const int term_rows = static_cast<int>(shape == 0 ? s.rows : shape == 1 ? s.rows + 3 : 1 + s.rows / 2);
  s.view_columns = static_cast<unsigned>(term_cols);
  s.view_rows = static_cast<unsigned>(term_rows);
  s.text = data[3] % 3 == 0 ? ScreenText::cp437 : data[3] % 3 == 1 ? ScreenText::utf8 : ScreenText::bytes;
  s.palette = data[3] & 4 ? Palette::vga : Palette::terminal;
  s.ice = (data[3] & 8) != 0;
  const std::size_t piece = 1 + (data[3] >> 4);

  PcScreen screen(s);
  if ((data[2] / 3) % 2 == 1) PcScreenShortcuts::turn_off(screen);
  GridScreen cells(s.columns, s.rows, false, s.text);
  cells.set_ice(s.ice);
  GridScreen plain_cells(s.columns, s.rows, false, s.text);
  plain_cells.set_ice(s.ice);
  plain_cells.shortcuts(false);
  // The changes and the cursor after every piece; the cells after every
  // 16th and at the end, which is what a difference in them lasts until.
  std::size_t pieces = 0;
  auto same_grids = [&](bool at_end) {
    const Grid &a = cells.grid(), &b = plain_cells.grid();
    check(a.changes() == b.changes(), "the grid's shortcut marks other changes");
    check(cells.pc().cursor() == plain_cells.pc().cursor(), "the grid's shortcut leaves the cursor elsewhere");
    const bool all = at_end || ++pieces % 16 == 0;
    for (unsigned row = 0; all && row < a.rows(); ++row) {
      for (unsigned col = 0; col < a.columns(); ++col)
        check(a.at(row, col) == b.at(row, col), "the grid's shortcut unlike the plain path");
    }
    cells.grid().forget_changes();
    plain_cells.grid().forget_changes();
  };
  VtScreen vt(term_rows, term_cols, s.text != ScreenText::bytes);
  std::string out, all;
  auto send = [&] {
    vt.feed_utf8(out);
    all += out;
    out.clear();
  };
  // Nothing past the screen: the columns to its right and the rows below.
  auto nothing_past = [&] {
    for (int row = 1; row <= term_rows; ++row) {
      for (int col = static_cast<int>(s.columns) + 1; col <= term_cols; ++col)
        check(vt.cell(row, col).glyph == U' ', "a glyph past the last column");
    }
    for (int row = static_cast<int>(s.rows) + 1; row <= term_rows; ++row) {
      for (int col = 1; col <= term_cols; ++col) check(vt.cell(row, col).glyph == U' ', "a glyph past the last row");
    }
  };

  screen.open(out);
  send();
  for (std::size_t at = 0; at < art.size(); at += piece) {
    std::string_view rest = art.substr(at, piece);
    cells.feed(rest);
    plain_cells.feed(rest);
    same_grids(false);
    while (!rest.empty()) {
      PcScreen::Step step = screen.convert(rest, out);
      check(step.used > 0 && step.used <= rest.size(), "a step that takes no input, or too much");
      rest.remove_prefix(step.used);
      check(screen.row() >= 1 && screen.row() <= s.rows, "the cursor off the screen");
      check(screen.column() >= 1 && screen.column() <= s.columns, "the cursor off the screen");
    }
    const Cursor c = cells.pc().cursor();
    check(screen.row() == c.row && screen.column() == c.col, "the cursor not where the grid's PC has it");
    send();
    nothing_past();
  }
  screen.end_file(out);
  cells.end_file();
  plain_cells.end_file();
  same_grids(true);
  send();
  nothing_past();

  const bool room = term_cols >= static_cast<int>(s.columns) && term_rows >= static_cast<int>(s.rows);
  // A terminal with fewer rows than the screen loses what scrolls in from
  // below it: the grid is held to it only where the terminal has them all.
  if (s.text != ScreenText::bytes && term_rows >= static_cast<int>(s.rows)) {
    check_against_grid(vt, cells.grid(), static_cast<int>(s.rows), std::min(term_cols, static_cast<int>(s.columns)));
    const Cursor c = cells.pc().cursor();
    check(!room || (vt.cursor_row() == static_cast<int>(c.row) && vt.cursor_col() == static_cast<int>(c.col)),
          "the terminal's cursor not the grid's");
  }

  if (room && s.text == ScreenText::cp437) {
    PcGrid pc(static_cast<int>(s.columns), static_cast<int>(s.rows), s.ice);
    pc.feed(art);
    for (int row = 1; row <= static_cast<int>(s.rows); ++row) {
      for (int col = 1; col <= static_cast<int>(s.columns); ++col)
        check(same(vt.pc_cell(row, col), pc.cell(row, col)), "a cell unlike the PC's");
    }
    check(vt.cursor_row() == pc.cursor_row() && vt.cursor_col() == pc.cursor_col(),
          "the cursor not where the PC has it");
  }

  screen.close(out);
  send();
  if (s.text != ScreenText::bytes) {
    EncodingScan scan;
    scan.feed(all);
    scan.finish();
    check(!scan.invalid(), "output that is not UTF-8");
  }
  // Autowrap and the scroll region are back.
  vt.feed_utf8("\x1b[0m\x1b[2J\x1b[HQ\x1b[" + std::to_string(term_rows) + ";1H\n");
  check(vt.cell(1, 1).glyph == U' ' || term_rows == 1, "a scroll region left short");
  vt.feed_utf8("\x1b[2J\x1b[H" + std::string(static_cast<std::size_t>(term_cols) + 1, 'W'));
  check(term_rows == 1 || vt.cell(2, 1).glyph == U'W', "autowrap left off");
  return 0;
}
