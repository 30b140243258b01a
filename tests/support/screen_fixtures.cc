#include "support/screen_fixtures.h"

#include <ostream>

namespace marquil::test {

std::string cup(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

// `n` letters, from `seed` on, so that a shift by a cell shows.
std::string letters(int n, int seed) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + (i + seed) % 26);
  return s;
}

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

std::vector<Fixture> fixtures() {
  std::vector<Fixture> all;
  {
    // Lines of exactly 80 with no line end, then one with CR LF after it,
    // which leaves an empty row.
    std::string art = "\x1b[2J" + letters(80, 0) + letters(80, 1) + letters(80, 2) + "end\r\n";
    art += letters(80, 3) + "\r\n" + "after the empty row";
    all.push_back({"full_lines", art});
  }
  all.push_back({"longer_than_the_row", letters(200, 5) + "\r\nnext"});
  {
    std::string art = "\x1b[0;0HA" + cup(99, 40) + "B\x1b[99AC\x1b[99BD\x1b[99DE";
    art += cup(12, 5) + "\x1b[99CF" + "\x1b[H\x1b[5AG\x1b[30;0fH" + cup(7, 7) + "\x1b[3D\x1b[2A\x1b[4B\x1b[C" + "I";
    all.push_back({"cursor_past_every_edge", art});
  }
  {
    std::string art;
    for (int i = 1; i <= 30; ++i) art += "line " + std::to_string(i) + " " + letters(i, i) + "\r\n";
    all.push_back({"scrolls_at_row_25", art, 80, 25, false, false, true});
  }
  {
    std::string art;
    for (int i = 1; i <= 60; ++i) art += "line " + std::to_string(i) + "\r\n";
    all.push_back({"scrolls_at_row_50", art, 80, 50, false, false, true});
  }
  {
    // Every colour, dull and bright, on every background, blinking or not,
    // and the codes that reverse, conceal and undo.
    std::string art;
    for (int bg = 0; bg < 8; ++bg) {
      art += cup(bg + 1, 1);
      for (int fg = 0; fg < 8; ++fg) {
        std::string colours = "3" + std::to_string(fg) + ";4" + std::to_string(bg);
        art += "\x1b[0;" + colours + "mA\x1b[1mB\x1b[5mC\x1b[0;5;" + colours + "mD";
      }
    }
    art += cup(10, 1) + "\x1b[0;1;31;44;7mR\x1b[27mS\x1b[8mT\x1b[28;22mU\x1b[25;39;49mV\x1b[m";
    art += "\x1b[38;5;1;32mW\x1b[48;2;1;2;3;45mX\x1b[1;5m" + cup(12, 3) + "Y\x1b[K";
    // A clear screen takes the background in force.
    art = "\x1b[0;5;44m\x1b[2J" + art;
    all.push_back({"colours", art});
    all.push_back({"colours_ice", art, 80, 25, true});
  }
  {
    std::string art = "ABC\x1b[s" + cup(10, 10) + "XYZ\x1b[uD" + cup(20, 79) + "\x1b[sWXYZ\x1b[u!";
    all.push_back({"save_and_restore", art});
  }
  {
    std::string art;
    for (int i = 0; i < 4; ++i) art += letters(50, i);
    art += "\r\n" + letters(40, 9) + "|";
    all.push_back({"sauce_width_40", art, 40});
  }
  {
    std::string art = "\x1b[2J";
    for (int i = 0; i < 3; ++i) art += letters(132, i);
    art += cup(10, 120) + letters(20, 7) + cup(24, 130) + "\x1b[99C>|";
    all.push_back({"sauce_width_132", art, 132});
  }
  {
    std::string art = "low:";
    for (int b = 0; b < 32; ++b) {
      if (b != 7 && b != 8 && b != 9 && b != 10 && b != 13 && b != 26 && b != 27) art += static_cast<char>(b);
    }
    art += "\x7f|\r\nab\tc\td\a\te" + cup(3, 78) + "x\ty" + cup(4, 1) + "abc\b\bX\b\b\b\bY";
    all.push_back({"low_bytes_tab_backspace", art});
  }
  all.push_back({"byte_26_ends_the_art", "shown\r\n\x1b[1;31mred\x1a not shown\r\n\x1b[2Jgone"});
  {
    std::string art = "high:";
    for (int b = 128; b < 256; ++b) art += static_cast<char>(b);
    all.push_back({"upper_half", art});
  }
  {
    // Rows of text, then the terminals' editing sequences, with colours.
    std::string art;
    for (int r = 1; r <= 25; ++r) art += cup(r, 1) + letters(r < 25 ? 80 : 79, r);
    art += "\x1b[44m" + cup(3, 5) + "\x1b[2L" + cup(8, 1) + "\x1b[3M" + cup(10, 70) + "\x1b[4@";
    art += cup(11, 2) + "\x1b[5P" + cup(12, 40) + "\x1b[K" + cup(13, 40) + "\x1b[1K" + cup(14, 40) + "\x1b[2K";
    art += "\x1b[42m" + cup(15, 75) + "\x1b[999@" + cup(16, 10) + "\x1b[999P" + cup(24, 1) + "\x1b[99L";
    art += "\x1b[41m" + cup(5, 60) + "\x1b[1J" + cup(20, 20) + "\x1b[J" + "end";
    all.push_back({"editing", art});
  }
  {
    // Sequences the PC did not know, which the model takes out: none of
    // them moves the cursor or changes a cell. One is a speed code, one a
    // speed code that does not fit.
    std::string art = "a\x1b[?7hb\x1b[?25lc\x1b[6nd\x1b[5;10re\033cf\0337g\x1b[3Gh\x1b[0;5*ri\x1b[7*rj";
    art += "\x1b[1*5rk\x1b[?1049hl\x1b(Bm\x1b[3\x01n\x1b[=7lo\x1b[2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18Hp";
    art += "\x1b[1:2mq" + cup(20, 85) + "\x1b[Sr\x1b[2Ts\x1b]0;title\at\x1b[5X";
    all.push_back({"sequences_taken_out", art});
  }
  {
    std::string row = "█▀▄♥";
    std::string art;
    for (int i = 0; i < 20; ++i) art += row;  // 80 characters, no line end
    art +=
        "é\xE2\x96"
        "A\xC3\r\n\xF0\x9F\x98\x80\xFF|\r\n" +
        cup(5, 1) + "\x03\x7f\x01";
    all.push_back({"utf8_art", art, 80, 25, false, true});
  }
  return all;
}

std::vector<player::ScreenSettings> screen_shapes() {
  std::vector<player::ScreenSettings> settings(7);
  settings[1].view_columns = 40;
  settings[1].view_rows = 12;
  settings[2].view_columns = 120;
  settings[2].view_rows = 30;
  settings[3].palette = player::Palette::vga;
  settings[3].ice = true;
  settings[4].text = player::ScreenText::utf8;
  settings[5].text = player::ScreenText::bytes;
  settings[6].columns = 9;
  settings[6].rows = 4;
  return settings;
}

}  // namespace marquil::test
