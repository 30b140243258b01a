/*
 * Wraps a libvterm terminal so that tests can feed it bytes and read back cells, text, cursor and
 * pen. Input changes the state held by vt_, and the readers look at it through screen_ or the
 * terminal state without changing it. Positions are converted here between the 1-based ones of the
 * callers and libvterm's 0-based ones.
 */
#include "support/vt_screen.h"

#include <vterm.h>

#include <cstdint>

#include "runtime/cp437.h"

namespace marquil::test {

namespace {

int colour_index(const VTermColor& c) {
  // Tested first, because a default colour also carries an ordinary colour type and value and
  // would otherwise pass for an explicit one.
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // an RGB colour: the program never sets one
}

// A colour as one of the PC's 16, or `fallback` for the terminal's default.
int pc_colour(const VTermColor& c, int fallback) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return fallback;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx < 16 ? c.indexed.idx : -2;
  // In ANSI order, so that a match gives the same index as an indexed colour: 0xAA0000 is 1, red,
  // and 0xAA5500 is 3. A colour must match exactly; others give -2.
  static constexpr std::uint32_t vga[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                            0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                            0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  const std::uint32_t rgb = static_cast<std::uint32_t>(c.rgb.red) << 16 | c.rgb.green << 8 | c.rgb.blue;
  for (int i = 0; i < 16; ++i) {
    if (vga[i] == rgb) return i;
  }
  return -2;
}

}  // namespace

VtScreen::VtScreen(int rows, int cols, bool utf8) : vt_(vterm_new(rows, cols)) {
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm wants a screen reset before its first use; the 1 asks for a hard reset.
  vterm_screen_reset(screen_, 1);
}

// vterm_free also frees the screen obtained from the terminal, so screen_ must not be freed
// separately.
VtScreen::~VtScreen() { vterm_free(vt_); }

void VtScreen::feed(std::string_view bytes) {
  std::string utf8;
  rt::cp437_to_utf8(bytes, utf8);
  vterm_input_write(vt_, utf8.data(), utf8.size());
}

void VtScreen::feed_utf8(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

PcCell VtScreen::pc_cell(int row, int col) const {
  VTermScreenCell c;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  PcCell out;
  out.glyph = c.chars[0] == 0 ? U' ' : c.chars[0];
  out.fg = pc_colour(c.fg, 7);
  // Runs after the default has become 7, so bold default text is 15 and bold blue goes from 4 to
  // 12. Colours from 8 up and the -2 for no match are left as they are.
  if (c.attrs.bold && out.fg >= 0 && out.fg < 8) out.fg += 8;
  out.bg = pc_colour(c.bg, 0);
  out.blink = c.attrs.blink != 0;
  return out;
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
  // Both ends are included, and a cell never written gives a space, so the text holds one glyph
  // for each column asked for.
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

// Read from the terminal state, not from a cell, so it shows attributes set by the last sequence
// even if no character followed. The glyph keeps its default.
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
