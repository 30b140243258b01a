// The two editing sequences that the picture depends on, as the emulator
// that the screen tests use carries them out. If these fail, the screen
// tests say nothing about a real terminal.
#include <gtest/gtest.h>

#include <string>

#include "support/vt_screen.h"

namespace marquil::test {
namespace {

std::string cup(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

// Row r holds ten copies of the r-th capital letter.
std::string lettered_rows() {
  std::string s = "\x1b[0m\x1b[2J";
  for (int r = 1; r <= 25; ++r) s += cup(r, 1) + std::string(10, static_cast<char>('A' + r - 1));
  return s;
}

TEST(Emulator, InsertLineMovesEveryRowFromTheCursorDownAndLosesTheLast) {
  for (int at : {1, 3}) {
    SCOPED_TRACE("IL at row " + std::to_string(at));
    VtScreen vt;
    vt.feed(lettered_rows() + cup(at, 1) + "\x1b[1L");
    for (int r = 1; r <= 25; ++r) {
      std::string want = r < at    ? std::string(10, static_cast<char>('A' + r - 1))
                         : r == at ? std::string(10, ' ')
                                   : std::string(10, static_cast<char>('A' + r - 2));
      EXPECT_EQ(vt.text(r, 1, 10), want) << "row " << r;
    }
    EXPECT_EQ(vt.cursor_row(), at);
    EXPECT_EQ(vt.cursor_col(), 1);
  }
}

TEST(Emulator, DeleteCharactersPullsTheRestOfTheRowLeft) {
  std::string row;
  for (int c = 0; c < 80; ++c) row += static_cast<char>('!' + c);
  VtScreen vt;
  vt.feed(cup(11, 1) + row + cup(11, 20) + "\x1b[2P");
  EXPECT_EQ(vt.text(11, 1, 19), row.substr(0, 19));
  EXPECT_EQ(vt.text(11, 20, 78), row.substr(21));
  EXPECT_EQ(vt.text(11, 79, 80), "  ");
  EXPECT_EQ(vt.text(10, 1, 80), std::string(80, ' '));
  EXPECT_EQ(vt.text(12, 1, 80), std::string(80, ' '));
  EXPECT_EQ(vt.cursor_row(), 11);
  EXPECT_EQ(vt.cursor_col(), 20);
}

}  // namespace
}  // namespace marquil::test
