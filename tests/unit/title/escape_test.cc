/*
 * Checks the two escape sequence builders with numbers from 0 to 255, the range of the byte they
 * take. Each result is compared whole, so a padding zero, a dropped parameter or a cut digit
 * fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "title/escape.h"

namespace marquil {
namespace {

TEST(MakeSgr, NumberInShortestDecimal) {
  const struct {
    int number;
    std::string sequence;
  } cases[] = {
      {0, "\x1b[0m"},   {1, "\x1b[1m"},   {9, "\x1b[9m"},     {10, "\x1b[10m"},
      {34, "\x1b[34m"}, {99, "\x1b[99m"}, {100, "\x1b[100m"}, {255, "\x1b[255m"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(make_sgr(static_cast<std::uint8_t>(c.number)).view()), c.sequence) << c.number;
}

TEST(MakeCup, RowFirstThenColumnAlwaysBothWritten) {
  // clang-format off
  const struct {
    // make_cup takes the column first while the sequence carries the row first: column 19, row 10
    // gives 10;19.
    int column, row;
    std::string sequence;
  } cases[] = {
      {19, 10, "\x1b[10;19H"},
      {60, 11, "\x1b[11;60H"},
      {1, 1, "\x1b[1;1H"},          // never the short form ESC "[H"
      {0, 0, "\x1b[0;0H"},          // no range test
      {58, 11, "\x1b[11;58H"},
      {255, 255, "\x1b[255;255H"},  // the longest: ten bytes, nothing cut
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(std::string(make_cup(static_cast<std::uint8_t>(c.column), static_cast<std::uint8_t>(c.row)).view()),
              c.sequence)
        << "column " << c.column << ", row " << c.row;
}

}  // namespace
}  // namespace marquil
