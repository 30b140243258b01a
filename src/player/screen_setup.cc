/*
 * Chooses the screen's size, text form and iCE colour from settings and an optional SAUCE record,
 * and words the message for a terminal that is too small.
 */
#include "player/screen_setup.h"

namespace marquil::player {

Size screen_size(const std::optional<Sauce>& sauce, const std::optional<Size>& size) {
  Size s = size ? *size : Size{80, 25};
  // A non-zero record width replaces the columns even when `size` is given, and the rows stay:
  // 80x25 with a width of 160 becomes 160x25.
  if (sauce && sauce->width() != 0) s.columns = sauce->width();
  return s;
}

ScreenText screen_text(Encoding encoding, bool utf8_output) {
  if (encoding == Encoding::cp437) return ScreenText::cp437;
  return utf8_output ? ScreenText::utf8 : ScreenText::bytes;
}

bool screen_ice(const std::optional<Sauce>& sauce, bool ice) { return ice || (sauce && sauce->ice()); }

std::string smaller_terminal(Size screen, Size terminal) {
  // A 0 in either terminal dimension yields no message.
  if (terminal.columns == 0 || terminal.rows == 0) return "";
  if (terminal.columns >= screen.columns && terminal.rows >= screen.rows) return "";
  auto text = [](Size s) { return std::to_string(s.columns) + "x" + std::to_string(s.rows); };
  return "needs " + text(screen) + ", the terminal is " + text(terminal);
}

}  // namespace marquil::player
