// What a terminal shows of the PC screen model's output, against what the
// PC showed of the art (the grid in support/pc_grid.h), cell by cell with
// colours, on terminals of 80x25, 132x50 and 100x30; and MARQUIL's own
// streams, which look the same with the model and without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/screen/pc_screen.h"
#include "support/fake_platform.h"
#include "support/pc_grid.h"
#include "support/vt_screen.h"

namespace marquil::test {
namespace {

using player::Palette;
using player::PcScreen;
using player::ScreenSettings;
using player::ScreenText;

std::string cup(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

// `n` letters, from `seed` on, so that a shift by a cell shows.
std::string letters(int n, int seed) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + (i + seed) % 26);
  return s;
}

// The model's whole output for an input, given in pieces of `piece` bytes.
std::string through_model(const std::string& art, ScreenSettings s, std::size_t piece) {
  PcScreen screen(s);
  std::string out;
  screen.open(out);
  for (std::size_t at = 0; at < art.size(); at += piece) {
    std::string_view rest = std::string_view(art).substr(at, piece);
    while (!rest.empty()) rest.remove_prefix(screen.convert(rest, out).used);
  }
  screen.end_file(out);
  return out;
}

struct Fixture {
  const char* name;
  std::string art;
  int columns = 80, rows = 25;
  bool ice = false;
  bool utf8 = false;
  bool scrolls = false;  // the screen scrolls: a smaller terminal loses rows
};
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

struct Terminal {
  int columns, rows;
};

class PcScreenOnTerminals : public testing::TestWithParam<Fixture> {};

// Each cell that the terminal shows is the PC's, and the terminal's cells
// past the screen stay blank; the terminal's cursor is where the PC's is.
TEST_P(PcScreenOnTerminals, ShowsWhatThePcShowed) {
  const Fixture& f = GetParam();
  PcGrid pc(f.columns, f.rows, f.ice, f.utf8);
  pc.feed(f.art);
  for (Terminal t : {Terminal{80, 25}, Terminal{132, 50}, Terminal{100, 30}}) {
    const bool clipped = t.columns < f.columns || t.rows < f.rows;
    if (clipped && f.scrolls) continue;  // see ClippedScreen below
    // In pieces of a byte, where no sequence is whole, and at once, where
    // all are.
    for (auto [palette, piece] : {std::pair{Palette::vga, std::size_t{1}}, std::pair{Palette::vga, f.art.size()},
                                  std::pair{Palette::terminal, std::size_t{7}}}) {
      SCOPED_TRACE(std::to_string(t.columns) + "x" + std::to_string(t.rows) +
                   (palette == Palette::vga ? ", vga" : ", terminal") + ", pieces of " + std::to_string(piece));
      ScreenSettings s;
      s.columns = static_cast<unsigned>(f.columns);
      s.rows = static_cast<unsigned>(f.rows);
      s.view_columns = static_cast<unsigned>(t.columns);
      s.view_rows = static_cast<unsigned>(t.rows);
      s.text = f.utf8 ? ScreenText::utf8 : ScreenText::cp437;
      s.palette = palette;
      s.ice = f.ice;
      VtScreen vt(t.rows, t.columns);
      vt.feed_utf8(through_model(f.art, s, piece));
      int wrong = 0;
      for (int row = 1; row <= t.rows; ++row) {
        for (int col = 1; col <= t.columns; ++col) {
          PcCell got = vt.pc_cell(row, col);
          if (row > f.rows || col > f.columns) {
            EXPECT_EQ(got.glyph, U' ') << "past the screen, row " << row << ", column " << col;
            continue;
          }
          EXPECT_EQ(describe(got), describe(pc.cell(row, col))) << "row " << row << ", column " << col;
          if (describe(got) != describe(pc.cell(row, col)) && ++wrong == 5) FAIL() << "and more";
        }
      }
      if (pc.cursor_row() <= t.rows && pc.cursor_col() <= t.columns) {
        EXPECT_EQ(vt.cursor_row(), pc.cursor_row());
        EXPECT_EQ(vt.cursor_col(), pc.cursor_col());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PcScreenOnTerminals, testing::ValuesIn(fixtures()),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixtures on their own: what the grid makes of them is what the PC's
// rules say, so that the comparison above compares with the right thing.
TEST(PcGridRules, FixturesLandWhereThePcPutThem) {
  auto text = [](const PcGrid& g, int row, int from, int to) {
    std::u32string s;
    for (int c = from; c <= to; ++c) s += g.cell(row, c).glyph;
    return s;
  };
  std::vector<Fixture> all = fixtures();
  auto grid = [&](const char* name) {
    for (const Fixture& f : all) {
      if (std::string(f.name) == name) {
        PcGrid g(f.columns, f.rows, f.ice, f.utf8);
        g.feed(f.art);
        return g;
      }
    }
    ADD_FAILURE() << name;
    return PcGrid(1, 1, false);
  };
  PcGrid full = grid("full_lines");
  EXPECT_EQ(full.cell(3, 80).glyph, U'd');  // letters(80, 2) ends in 'd'
  EXPECT_EQ(text(full, 4, 1, 3), U"end");
  EXPECT_EQ(text(full, 6, 1, 3), U"   ");  // the row left empty by CR LF after 80
  EXPECT_EQ(text(full, 7, 1, 5), U"after");

  PcGrid edges = grid("cursor_past_every_edge");
  EXPECT_EQ(edges.cell(1, 1).glyph, U'G');
  EXPECT_EQ(edges.cell(25, 40).glyph, U'B');
  EXPECT_EQ(edges.cell(1, 41).glyph, U'C');
  EXPECT_EQ(edges.cell(25, 42).glyph, U'D');
  EXPECT_EQ(edges.cell(25, 1).glyph, U'H');
  EXPECT_EQ(edges.cell(12, 80).glyph, U'F');
  EXPECT_EQ(edges.cell(9, 5).glyph, U'I');

  PcGrid scrolled = grid("scrolls_at_row_25");
  EXPECT_EQ(text(scrolled, 1, 1, 6), U"line 7");
  EXPECT_EQ(text(scrolled, 24, 1, 7), U"line 30");

  PcGrid colours = grid("colours");
  PcCell bright_on_blue = colours.cell(5, 6);  // "B": SGR 1 on 31;44
  EXPECT_EQ(bright_on_blue.fg, 9);
  EXPECT_EQ(bright_on_blue.bg, 4);
  EXPECT_TRUE(colours.cell(5, 7).blink);
  EXPECT_EQ(colours.cell(20, 1).bg, 4);  // cleared while blinking on blue
  PcGrid ice = grid("colours_ice");
  EXPECT_EQ(ice.cell(5, 7).bg, 12);
  EXPECT_FALSE(ice.cell(5, 7).blink);
  EXPECT_EQ(ice.cell(20, 1).bg, 12);

  PcGrid saved = grid("save_and_restore");
  EXPECT_EQ(text(saved, 1, 1, 4), U"ABCD");
  EXPECT_EQ(saved.cell(20, 79).glyph, U'!');
  EXPECT_EQ(saved.cell(20, 80).glyph, U'X');
  EXPECT_EQ(text(saved, 21, 1, 2), U"YZ");

  PcGrid low = grid("low_bytes_tab_backspace");
  EXPECT_EQ(text(low, 1, 1, 8), U"low: ☺☻♥");
  EXPECT_EQ(text(low, 2, 1, 18), U"ab      c       d ");
  EXPECT_EQ(low.cell(2, 25).glyph, U'e');
  EXPECT_EQ(low.cell(3, 80).glyph, U' ');  // the tab from column 79
  EXPECT_EQ(low.cell(4, 1).glyph, U'Y');
  EXPECT_EQ(text(low, 4, 2, 3), U"Xc");

  PcGrid ended = grid("byte_26_ends_the_art");
  EXPECT_EQ(text(ended, 2, 1, 4), U"red ");
}

// A terminal smaller than the screen shows the top left of it; what
// scrolls in from below it stays blank. Here lines 25 to 30 are written in
// the screen's last row, which the terminal does not have, and scroll up
// to rows 19 to 24.
TEST(ClippedScreen, ShowsWhatFitsAndLosesWhatScrollsInFromBelow) {
  for (const Fixture& f : fixtures()) {
    if (std::string(f.name) != "scrolls_at_row_25") continue;
    PcGrid pc(80, 25, false);
    pc.feed(f.art);
    ScreenSettings s;
    s.view_columns = 60;
    s.view_rows = 24;
    VtScreen vt(24, 60);
    vt.feed_utf8(through_model(f.art, s, 7));
    for (int row = 1; row <= 24; ++row) {
      for (int col = 1; col <= 60; ++col) {
        PcCell want = row <= 18 ? pc.cell(row, col) : PcCell{};
        EXPECT_EQ(describe(vt.pc_cell(row, col)), describe(want)) << "row " << row << ", column " << col;
      }
    }
  }
}

// MARQUIL draws inside 80 by 25 and never blinks: its stream shows the same
// screen, write group by write group, played as it is and through the
// model, on a terminal of the screen's size and on a larger one.
TEST(MarquilStreams, LookTheSameThroughTheModel) {
  const std::string input = "Now is the time \r\nfor all good men\r\nto come to the aid\r\n";
  for (const char* options : {"", " /F", " /D", " /F /D"}) {
    SCOPED_TRACE(options);
    const std::vector<std::string> groups = run_groups("in.txt out 4" + std::string(options), input);
    ASSERT_GT(groups.size(), 40u);
    for (auto [t, palette] :
         {std::pair{Terminal{80, 25}, Palette::terminal}, std::pair{Terminal{132, 50}, Palette::vga}}) {
      {
        ScreenSettings s;
        s.view_columns = static_cast<unsigned>(t.columns);
        s.view_rows = static_cast<unsigned>(t.rows);
        s.palette = palette;
        PcScreen screen(s);
        VtScreen raw, modelled(t.rows, t.columns);
        std::string out;
        screen.open(out);
        for (std::size_t g = 0; g < groups.size(); ++g) {
          raw.feed(groups[g]);
          screen.convert(groups[g], out);
          modelled.feed_utf8(out);
          out.clear();
          // The cells after every group but the pacing units, the cursor after
          // every one.
          for (int row = 1; row <= 25 && groups[g] != " \b"; ++row) {
            for (int col = 1; col <= 80; ++col) {
              ASSERT_EQ(describe(modelled.pc_cell(row, col)), describe(raw.pc_cell(row, col)))
                  << "after group " << g << ", row " << row << ", column " << col << ", " << t.columns << "x" << t.rows;
            }
          }
          ASSERT_EQ(modelled.cursor_row(), raw.cursor_row()) << "after group " << g;
          ASSERT_EQ(modelled.cursor_col(), raw.cursor_col()) << "after group " << g;
        }
      }
    }
  }
}

}  // namespace
}  // namespace marquil::test
