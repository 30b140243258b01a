/*
 * Turns layout, encoding and SAUCE data into settings for the PC screen, and words the complaint
 * about a terminal that is too small.
 */
#include "player/screen/screen_setup.h"

namespace marquil::player {

ScreenText screen_text(Encoding encoding, bool utf8_output) {
  if (encoding == Encoding::cp437) return ScreenText::cp437;
  return utf8_output ? ScreenText::utf8 : ScreenText::bytes;
}

ScreenSettings screen_settings(const Layout& layout, Palette palette) {
  ScreenSettings settings;
  settings.columns = layout.columns;
  settings.rows = layout.rows;
  settings.palette = palette;
  return settings;
}

// Sets both values for each file, so neither carries over from the file before.
void set_up_file(PcScreen& screen, const std::optional<Sauce>& sauce, Encoding encoding, bool utf8_output, bool ice) {
  screen.set_text(screen_text(encoding, utf8_output));
  screen.set_ice(ice || (sauce && sauce->ice()));
}

// One short side is enough: a 100x24 terminal fails an 80x25 screen. A zero in either dimension
// counts as unknown.
std::string smaller_terminal(Size screen, Size terminal) {
  if (terminal.columns == 0 || terminal.rows == 0) return "";
  if (terminal.columns >= screen.columns && terminal.rows >= screen.rows) return "";
  auto text = [](Size s) { return std::to_string(s.columns) + "x" + std::to_string(s.rows); };
  return "needs " + text(screen) + ", the terminal is " + text(terminal);
}

}  // namespace marquil::player
