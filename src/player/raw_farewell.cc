#include "player/raw_farewell.h"

namespace marquil::player {

std::string_view raw_farewell(bool at_line_start) {
  // CAN ends a sequence and an OSC string alike; DECSTBM puts the cursor
  // home, so the cursor is saved around it.
  static constexpr std::string_view text = "\x18\x1b[?1049l\x1b[?7h\x1b[?25h\0337\x1b[r\0338\x1b[0m\x1b[23;0t\r\n";
  return at_line_start ? text.substr(0, text.size() - 2) : text;
}

}  // namespace marquil::player
