// What an 80 by 25 ANSI terminal shows of the stream: the finished title
// picture of both drawings, where each leaves the cursor and the pen, and
// the bar after every ticker step in both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "support/stream_model.h"
#include "support/vt_screen.h"

namespace marquil::test {
namespace {

constexpr int blue = 4, cyan = 6, white = 7;
constexpr char32_t block = U'\u2588';

void feed(VtScreen& vt, const std::vector<std::string>& groups, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < groups.size(); ++i) vt.feed(groups[i]);
}

// A blank shows only its background, so its foreground and bold are left
// out: the emulator gives the blank lines that IL inserts the pen's
// foreground and bold, which no one can see.
std::string describe(Cell c) {
  if (c.glyph == U' ') c.fg = -1, c.bold = false;
  return "U+" + std::to_string(static_cast<unsigned>(c.glyph)) + " fg " + std::to_string(c.fg) + " bg " +
         std::to_string(c.bg) + (c.bold ? " bold" : "");
}

Cell plain(char32_t glyph, int fg = -1) { return {glyph, fg, -1, false}; }
Cell bright(char32_t glyph, int fg) { return {glyph, fg, -1, true}; }

// A block of a border row, by its column.
Cell border_block(int col) {
  // clang-format off
  switch ((col - 19) % 6) {
    case 0: return plain(block, blue);
    case 1: return bright(block, blue);
    case 2: return bright(block, cyan);
    case 3: return bright(block, white);
    case 4: return bright(block, cyan);
    default: return bright(block, blue);
  }
  // clang-format on
}

const std::u32string copyright = U"Copyright 1992 Zandervin.  All rights reserved.";
const std::u32string version = U"Marquil v .00003\u00DF";
const std::u32string by = U"By:";
const std::u32string signature = U"Zandervin";

bool in_signature(int row, int col) { return row == 24 && col >= 36 && col <= 44; }

// The finished picture, cell by cell; the signature's colours are random
// and checked apart.
Cell picture_cell(int row, int col) {
  auto text = [&](int from, const std::u32string& s) {
    return col >= from && col < from + static_cast<int>(s.size()) ? plain(s[static_cast<std::size_t>(col - from)])
                                                                  : plain(U' ');
  };
  if (row == 5) return text(16, copyright);
  if ((row == 10 || row == 12) && col >= 19 && col <= 60) return border_block(col);
  if (row == 11 && col == 19) return bright(block, blue);
  if (row == 11 && col == 60) return plain(block, blue);
  if (row == 22) return text(32, version);
  if (row == 23) return text(39, by);
  if (row == 24) return text(36, signature);
  return plain(U' ');
}

struct Title {
  const char* name;
  const char* option;
  std::size_t groups;  // the opening sequence and the drawing
};
void PrintTo(const Title& t, std::ostream* os) { *os << t.name; }

const Title standard{"standard", "", 1 + 38};
const Title drop{"drop", " /D", 1 + 51};

class TitleScreen : public testing::TestWithParam<Title> {
 protected:
  // The screen once the title is drawn, before the ticker or the closing
  // sequence write anything.
  void SetUp() override {
    feed(vt, run_groups("in.txt out" + std::string(GetParam().option), ""), 0, GetParam().groups);
  }
  VtScreen vt;
};

TEST_P(TitleScreen, ShowsThePictureCellForCell) {
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      Cell got = vt.cell(row, col);
      Cell want = picture_cell(row, col);
      if (in_signature(row, col)) {
        EXPECT_GE(got.fg, 1) << "row " << row << ", column " << col;
        EXPECT_LE(got.fg, 7) << "row " << row << ", column " << col;
        got.fg = want.fg;
      }
      EXPECT_EQ(describe(got), describe(want)) << "row " << row << ", column " << col;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleScreen, testing::Values(standard, drop),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TitleScreenEnd, StandardLeavesCursorRightOfTheFrameInPlainBlue) {
  VtScreen vt;
  feed(vt, run_groups("in.txt out", ""), 0, standard.groups);
  EXPECT_EQ(vt.cursor_row(), 11);
  EXPECT_EQ(vt.cursor_col(), 61);
  Cell pen = vt.pen();
  EXPECT_EQ(pen.fg, blue);
  EXPECT_EQ(pen.bg, -1);
  EXPECT_FALSE(pen.bold);
}

TEST(TitleScreenEnd, DropLeavesCursorRightOfTheSignatureInItsLastColour) {
  VtScreen vt;
  feed(vt, run_groups("in.txt out /D", ""), 0, drop.groups);
  EXPECT_EQ(vt.cursor_row(), 24);
  EXPECT_EQ(vt.cursor_col(), 45);
  int last = vt.cell(24, 44).fg;
  EXPECT_GE(last, 1);
  EXPECT_LE(last, 7);
  Cell pen = vt.pen();
  EXPECT_EQ(pen.fg, last);
  EXPECT_EQ(pen.bg, -1);
  EXPECT_FALSE(pen.bold);
}

// Both modes side by side, step by step, with one pacing unit after every
// step: row 11, columns 20 to 59 hold the same 40 characters, which are
// the bar, and the cursor waits at column 60.
class TickerScreen : public testing::TestWithParam<Title> {};

TEST_P(TickerScreen, PlainAndFancyShowTheSameBarAfterEveryStep) {
  // Printable once mapped, and of even length, so that no step shows the
  // byte 26 that pads an odd last pair.
  const std::string input = "Now is the time \r\nfor all good men\r\nto come to the aid of their party.\r\n";
  ASSERT_EQ(input.size() % 2, 0u);
  const std::vector<std::string> bars = bars_after_steps(input);
  const std::string option = GetParam().option;
  std::vector<std::string> plain_groups = run_groups("in.txt out 2" + option, input);
  std::vector<std::string> fancy_groups = run_groups("in.txt out 2 /F" + option, input);
  ASSERT_EQ(plain_groups.size(), GetParam().groups + 2 * bars.size() + 1);
  ASSERT_EQ(fancy_groups.size(), plain_groups.size());

  VtScreen plain_vt, fancy_vt;
  feed(plain_vt, plain_groups, 0, GetParam().groups);
  feed(fancy_vt, fancy_groups, 0, GetParam().groups);
  const Cell fancy_pen = fancy_vt.pen();  // what the drawing left in force

  for (std::size_t step = 0; step < bars.size(); ++step) {
    SCOPED_TRACE("after step " + std::to_string(step + 1));
    std::size_t at = GetParam().groups + 2 * step;  // the step, then its pacing unit
    feed(plain_vt, plain_groups, at, at + 2);
    feed(fancy_vt, fancy_groups, at, at + 2);

    EXPECT_EQ(plain_vt.text(11, 20, 59), bars[step]);
    EXPECT_EQ(fancy_vt.text(11, 20, 59), bars[step]);
    for (VtScreen* vt : {&plain_vt, &fancy_vt}) {
      EXPECT_EQ(vt->cursor_row(), 11);
      EXPECT_EQ(vt->cursor_col(), 60);
    }
    // Plain mode paints the whole bar blue on white; fancy mode writes the
    // new pair in whatever the drawing left in force.
    for (int col = 20; col <= 59; ++col) {
      Cell c = plain_vt.cell(11, col);
      EXPECT_EQ(describe(c), describe({c.glyph, blue, white, false})) << "column " << col;
    }
    for (int col : {58, 59}) {
      Cell c = fancy_vt.cell(11, col);
      EXPECT_EQ(describe(c), describe({c.glyph, fancy_pen.fg, fancy_pen.bg, fancy_pen.bold})) << "column " << col;
    }
    // The right-hand block is gone: the pacing space covers it in plain
    // mode, the deletion pulls it under the new pair in fancy mode.
    EXPECT_EQ(plain_vt.cell(11, 60).glyph, U' ');
    EXPECT_EQ(fancy_vt.cell(11, 60).glyph, U' ');
    // The rest of the frame stays.
    EXPECT_EQ(plain_vt.cell(11, 19).glyph, block);
    EXPECT_EQ(fancy_vt.cell(11, 19).glyph, block);
  }
}

INSTANTIATE_TEST_SUITE_P(Titles, TickerScreen, testing::Values(standard, drop),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marquil::test
