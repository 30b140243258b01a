/*
 * Checks how a grid keeps its cells and the one rectangle that bounds what changed since
 * forget_changes(). Only a set() that alters a cell inside the grid widens it.
 */
#include <gtest/gtest.h>

#include "player/screen/grid.h"

namespace marquil::player {
namespace {

Cell red(std::uint8_t glyph) { return Cell{glyph, Rendition{4, 0, false}, glyph}; }

TEST(Grid, ChangesHoldWhatWasSetToSomethingNew) {
  Grid grid(80, 25);
  EXPECT_TRUE(grid.changes().empty());
  grid.set(3, 10, Cell{});  // the blank it already was
  EXPECT_TRUE(grid.changes().empty());
  grid.set(3, 10, red('A'));
  grid.set(7, 2, red('B'));
  grid.set(25, 0, red('C'));  // below the last row: ignored
  grid.set(0, 80, red('D'));
  // Left, top, right, bottom, the last two exclusive: columns 2 to 10 and rows 3 to 7 span both
  // letters.
  EXPECT_EQ(grid.changes(), (CellRect{2, 3, 11, 8}));
  EXPECT_EQ(grid.at(3, 10).glyph, 'A');
  grid.forget_changes();
  EXPECT_TRUE(grid.changes().empty());
  grid.set(7, 2, red('B'));
  EXPECT_TRUE(grid.changes().empty());
}

TEST(Grid, GrowsBlankRowsAtTheBottom) {
  Grid grid(40, 2);
  grid.set(1, 39, red('x'));
  grid.forget_changes();
  grid.grow(1);  // never fewer
  EXPECT_EQ(grid.rows(), 2u);
  grid.grow(5);
  EXPECT_EQ(grid.rows(), 5u);
  EXPECT_EQ(grid.at(1, 39).glyph, 'x');
  EXPECT_EQ(grid.at(4, 39), Cell{});
  // The new rows 2 to 4 count as changed, though blank.
  EXPECT_EQ(grid.changes(), (CellRect{0, 2, 40, 5}));
}

}  // namespace
}  // namespace marquil::player
