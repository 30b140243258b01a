// The grid's canvas: the whole art, its rows growing as the art goes down
// instead of scrolling, as tall as the art.
#include <gtest/gtest.h>

#include <string>

#include "player/screen/grid_view.h"

namespace marquil::player {
namespace {

// The text of a row, its trailing blanks left out.
std::string row_text(const Grid& g, unsigned row) {
  std::string s;
  for (unsigned c = 0; c < g.columns(); ++c) s += static_cast<char>(g.at(row, c).glyph == 0 ? ' ' : g.at(row, c).glyph);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::string lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

TEST(GridCanvas, GrowsAsTheArtGoesDownAndEndsAsTallAsIt) {
  struct Case {
    const char* what;
    std::string art;
    unsigned rows;  // at the end
    unsigned row;   // a row, from 0, and its text
    std::string text;
  } cases[] = {
      {"34 lines", lines(1, 34), 34, 0, "line 1"},
      {"the last of them", lines(1, 34), 34, 33, "line 34"},
      {"a line of exactly 80 wraps into the next row", std::string(80, 'a') + "b", 2, 1, "b"},
      {"a move down alone adds no row", "top\x1b[40B", 1, 0, "top"},
      {"a cell below it does", "top\x1b[40;3Hx", 40, 39, "  x"},
      {"so does an erase", "top\x1b[12B\x1b[K", 13, 0, "top"},
      {"insert line keeps its rows", lines(1, 3) + "\x1b[H\x1b[2L", 3, 2, "line 1"},
      {"a clear keeps them, blank", lines(1, 30) + "\x1b[2Jx", 30, 0, "x"},
      {"byte 26 ends it", lines(1, 5) + "\x1a" + lines(6, 40), 5, 4, "line 5"},
  };
  for (const Case& c : cases) {
    GridScreen screen(80, 1, true);
    screen.feed(c.art);
    screen.end_file();
    EXPECT_EQ(screen.grid().rows(), c.rows) << c.what;
    EXPECT_EQ(row_text(screen.grid(), c.row), c.text) << c.what;
  }
}

// A canvas that starts smaller than the PC's screen grows by the lines
// inserted above what it holds, up to the screen's rows, as MARQUIL's drop
// mode builds its frame on the top row and pushes it down.
TEST(GridCanvas, InsertedLinesPushRowsDownInsideTheScreen) {
  struct Case {
    const char* what;
    std::string art;
    unsigned rows;
    unsigned row;
    std::string text;
  } cases[] = {
      {"a frame pushed down from the top row", "frame\x1b[1;1H\x1b[1L\x1b[1L\x1b[1;1Htop", 3, 2, "frame"},
      {"two lines inserted over three", lines(1, 3) + "\x1b[H\x1b[2L", 5, 4, "line 3"},
      {"up to the screen's rows, and no further", lines(1, 24) + "\x1b[H\x1b[5L", 25, 24, "line 20"},
      {"a canvas taller than the screen keeps its rows", lines(1, 30) + "\x1b[H\x1b[2L", 30, 29, "line 28"},
      {"delete line takes no row", lines(1, 3) + "\x1b[H\x1b[2M", 3, 0, "line 3"},
  };
  for (const Case& c : cases) {
    GridScreen screen(80, 1, true, ScreenText::cp437, 25);
    screen.feed(c.art);
    screen.end_file();
    EXPECT_EQ(screen.grid().rows(), c.rows) << c.what;
    EXPECT_EQ(row_text(screen.grid(), c.row), c.text) << c.what;
  }
}

// The same art on the PC's screen scrolls at its last row, and a canvas
// that reaches its limit scrolls there too.
TEST(GridCanvas, TheScreenScrollsAndTheCanvasOnlyAtItsLimit) {
  GridScreen screen(80, 25);
  screen.feed(lines(1, 34));
  EXPECT_EQ(screen.grid().rows(), 25u);
  EXPECT_EQ(row_text(screen.grid(), 0), "line 11");
  EXPECT_EQ(row_text(screen.grid(), 23), "line 34");

  const unsigned limit = Pc::canvas_limit(2000, 1);
  EXPECT_EQ(limit, (1u << 20) / 2000);
  GridScreen wide(2000, 1, true);
  wide.feed(lines(1, static_cast<int>(limit) + 3));
  EXPECT_EQ(wide.grid().rows(), limit);
  EXPECT_EQ(row_text(wide.grid(), 0), "line 5");
  EXPECT_EQ(row_text(wide.grid(), limit - 2), "line " + std::to_string(limit + 3));
}

}  // namespace
}  // namespace marquil::player
