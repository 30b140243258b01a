#include "support/vt_screen.h"

#include <vterm.h>

#include "runtime/cp437.h"

namespace marquil::test {

namespace {

int colour_index(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // an RGB colour: the program never sets one
}

}  // namespace

VtScreen::VtScreen(int rows, int cols) : vt_(vterm_new(rows, cols)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() { vterm_free(vt_); }

void VtScreen::feed(std::string_view bytes) {
  std::string utf8;
  rt::cp437_to_utf8(bytes, utf8);
  vterm_input_write(vt_, utf8.data(), utf8.size());
}

Cell VtScreen::cell(int row, int col) const {
  VTermScreenCell c;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  Cell out;
  out.glyph = c.chars[0] == 0 ? U' ' : c.chars[0];
  out.fg = colour_index(c.fg);
  out.bg = colour_index(c.bg);
  out.bold = c.attrs.bold != 0;
  return out;
}

std::string VtScreen::text(int row, int from, int to) const {
  std::string out;
  for (int col = from; col <= to; ++col) rt::append_utf8(cell(row, col).glyph, out);
  return out;
}

int VtScreen::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtScreen::cursor_col() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

Cell VtScreen::pen() const {
  VTermState* state = vterm_obtain_state(vt_);
  VTermValue v;
  Cell out;
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &v);
  out.bold = v.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
  out.fg = colour_index(v.color);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
  out.bg = colour_index(v.color);
  return out;
}

}  // namespace marquil::test
