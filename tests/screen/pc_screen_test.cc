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
#include "support/screen_fixtures.h"
#include "support/vt_screen.h"

namespace marquil::test {
namespace {

using player::Palette;
using player::PcScreen;
using player::ScreenSettings;
using player::ScreenText;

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
