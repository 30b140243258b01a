#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/record/page_ops.h"

namespace marquil::player {
namespace {

std::vector<Cell> cells(std::string_view glyphs, Rendition r = {}) {
  std::vector<Cell> out;
  for (char c : glyphs) out.push_back({static_cast<std::uint8_t>(c), r, static_cast<char32_t>(c)});
  return out;
}

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

// A byte of art that is a cell costs a byte of the stream: the text runs'
// heads and the colours are all the rest.
TEST(PageOps, TextIsAByteACellAtItsByteOfTheLine) {
  PageOps ops;
  const Rendition yellow{14, 1, false};
  ops.reach(8, 12);  // "\x1b[1;33;44m" ... the text after a sequence of 7 bytes
  auto hello = cells("Hello", yellow);
  ops.put(0, 0, hello.data(), hello.size());
  ops.reach(15, 16);  // CR LF, then text
  auto next = cells("ab");
  ops.put(1, 0, next.data(), next.size());
  ops.finish(20);
  EXPECT_EQ(ops.bytes(), bytes({0x80 + 6, 0xA1, 0x1E, 4, 'H', 'e', 'l', 'l', 'o', 0x80 + 1, 0xA3, 0xA1, 0x07, 1, 'a',
                                'b', 0x80 + 3}));
  EXPECT_EQ(ops.position(), 20u);
}

// Runs end at 128 cells and where the colour changes; the cursor is only
// told where it is not where the last text left it.
TEST(PageOps, RunsColoursAndCursorMoves) {
  PageOps ops;
  std::vector<Cell> row = cells(std::string(130, 'x'));
  row[129].rendition = {7, 0, true};
  ops.reach(1, 133);
  ops.put(2, 300, row.data(), row.size());  // a canvas's row and a wide screen's column
  ops.put(2, 430, row.data(), 1);
  ops.put(2, 440, row.data(), 1);
  ops.put(200, 0, row.data(), 1);
  std::string expected = bytes({0xA5, 2, 0xAC, 0x02, 0x7F});
  expected += std::string(128, 'x') + bytes({0x00, 'x', 0xA2, 0x07, 0x00, 'x'});
  expected += bytes({0xA1, 0x07, 0x00, 'x', 0xA4, 0xB8, 0x03, 0x00, 'x', 0xA5, 0xC8, 0x01, 0x00, 0x00, 'x'});
  EXPECT_EQ(ops.bytes(), expected);
  EXPECT_EQ(ops.position(), 133u);
}

// Blanks take the pen's colours, not the last cell's; every operation but
// text happens at the position reached. Cells past the bytes they come
// from (a tab's spaces, several cells for a byte) take no time.
TEST(PageOps, ClearsEditsScrollsGrowthAndSpeedsAtTheirPositions) {
  PageOps ops;
  auto spaces = cells("        ");
  ops.reach(1);
  ops.put(0, 0, spaces.data(), spaces.size());  // one TAB
  ops.reach(2);
  ops.pen({7, 4, false});
  ops.clear(Clear::all, 0, 8);
  ops.reach(41);
  ops.edit(PageEdit::delete_characters, 3, 4, 200);
  ops.scroll();
  ops.grow(26);
  ops.reach(47);
  ops.speed(2400);
  ops.speed(std::nullopt);
  ops.finish(47);
  std::string expected = bytes({0x00, ' ', 0xB4, 7}) + std::string(7, ' ');
  expected += bytes({0x80, 0xA1, 0x47, 0xAC, 0xA0, 39,       0xA5, 3,    4,    0xB0,
                     0xC8, 0x01, 0xA6, 0xB1, 26,   0x80 + 5, 0xB2, 0xE0, 0x12, 0xB3});
  EXPECT_EQ(ops.bytes(), expected);
  EXPECT_EQ(ops.position(), 47u);
}

// Cells on the screen already are left out where moving past them is
// shorter, and their time passes all the same; a step to the left is a
// byte.
TEST(PageOps, CellsOnTheScreenAlreadyAreLeftOut) {
  PageOps ops;
  const auto row = cells("abcdefghijkl");
  const std::uint8_t same[] = {1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1};
  ops.reach(1, 12);
  ops.put(0, 0, row.data(), row.size(), same);  // c..f written, g..j left out
  ops.reach(13, 13);
  ops.put(0, 11, row.data(), 1);  // a byte later, over l
  ops.reach(14, 14);
  ops.put(0, 11, row.data() + 1, 1);  // and again, one column back
  const std::uint8_t all_same[] = {1};
  ops.reach(15, 15);
  ops.put(0, 11, row.data() + 1, 1, all_same);
  ops.finish(20);
  EXPECT_EQ(ops.bytes(), bytes({0x81, 0xA4, 2,   0x03, 'c',  'd', 'e',  'f',  0x83, 0xA4,
                                10,   0x00, 'k', 0x80, 0x00, 'a', 0xB5, 0x00, 'b',  0x85}));
  EXPECT_EQ(ops.position(), 20u);
}

}  // namespace
}  // namespace marquil::player
