// A cell of the PC's screen: its glyph and its colours as the PC's 16, in
// the order of SGR 30 to 37 and then their bright forms.
#pragma once

#include <string>

namespace marquil::test {

struct PcCell {
  char32_t glyph = U' ';
  int fg = 7;  // 0 to 15; -2 for a colour that is none of the 16
  int bg = 0;
  bool blink = false;
};

// For a test's message. A blank shows only its background, so its
// foreground and blinking are left out.
inline std::string describe(const PcCell& c) {
  std::string s = "U+" + std::to_string(static_cast<unsigned>(c.glyph)) + " bg " + std::to_string(c.bg);
  if (c.glyph != U' ') s += " fg " + std::to_string(c.fg) + (c.blink ? " blink" : "");
  return s;
}

}  // namespace marquil::test
