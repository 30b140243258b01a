/*
 * Pins down how rt::word_count and rt::word split a command line: each byte from 0 to 32 separates
 * words, the higher bytes tried here, quotes included, belong to them, and words are numbered from
 * 1. A number with no word behind it gives an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/words.h"

namespace marquil::test {
namespace {

using namespace std::string_literals;

TEST(Words, EveryByteUpTo32SeparatesAndNothingAboveDoes) {
  for (int b = 0; b <= 32; ++b) {
    // For b = 0 the char overload appends a real zero byte, so the line is five bytes long and not
    // cut at two.
    std::string line = "ab"s + static_cast<char>(b) + "cd";
    EXPECT_EQ(rt::word_count(line), 2u) << "byte " << b;
    EXPECT_EQ(rt::word(line, 1), "ab") << "byte " << b;
    EXPECT_EQ(rt::word(line, 2), "cd") << "byte " << b;
  }
  for (int b : {33, 34, 39, 127, 128, 225, 255}) {
    std::string line = "ab"s + static_cast<char>(b) + "cd";
    EXPECT_EQ(rt::word_count(line), 1u) << "byte " << b;
    EXPECT_EQ(rt::word(line, 1), line) << "byte " << b;
  }
}

TEST(Words, RunsOfSeparatorsAndWordsPastTheCount) {
  const std::string line = " \t in.TXT \t\r\n  CON\t\"a b\"  ";
  EXPECT_EQ(rt::word_count(line), 4u);
  EXPECT_EQ(rt::word(line, 1), "in.TXT");
  EXPECT_EQ(rt::word(line, 2), "CON");
  EXPECT_EQ(rt::word(line, 3), "\"a");  // no quoting
  EXPECT_EQ(rt::word(line, 4), "b\"");
  EXPECT_EQ(rt::word(line, 5), "");
  EXPECT_EQ(rt::word(line, 1000), "");
  EXPECT_EQ(rt::word(line, 0), "");  // word 0 is the program path, not on the line

  EXPECT_EQ(rt::word_count(""), 0u);
  EXPECT_EQ(rt::word_count(" \t "), 0u);
  EXPECT_EQ(rt::word("", 1), "");
}

}  // namespace
}  // namespace marquil::test
