// An 80 by 25 terminal emulator (libvterm) that the program's CP437 stream
// is fed to, turned into UTF-8 with the program's own glyph table.
#pragma once

#include <string>
#include <string_view>

#include "support/pc_cell.h"

struct VTerm;
struct VTermScreen;

namespace marquil::test {

struct Cell {
  char32_t glyph = ' ';  // ' ' for an empty cell
  int fg = -1;           // ANSI colour index 0 to 7 (bold brightens it on screen); -1 the default
  int bg = -1;
  bool bold = false;
};

class VtScreen {
 public:
  // `utf8` false: a terminal that takes a byte a character, and bytes 128
  // to 159 as controls.
  VtScreen(int rows = 25, int cols = 80, bool utf8 = true);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  void feed(std::string_view cp437_bytes);
  void feed_utf8(std::string_view bytes);
  // Rows and columns count from 1, as CUP does.
  Cell cell(int row, int col) const;
  // The same cell in the PC's colours: the terminal's default colours are
  // the PC's light grey on black, bold brightens one of the first eight,
  // and a 24-bit colour is the VGA colour it matches.
  PcCell pc_cell(int row, int col) const;
  // The glyphs of a row from column `from` to `to`, as UTF-8.
  std::string text(int row, int from, int to) const;
  int cursor_row() const;
  int cursor_col() const;
  // The attributes that the next character written would get.
  Cell pen() const;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

}  // namespace marquil::test
