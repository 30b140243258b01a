#include <gtest/gtest.h>

#include <string>

#include "runtime/text_to_number.h"

namespace marquil::test {
namespace {

TEST(TextToNumber, SkipsLeadingSpacesAndNamesTheFailingByte) {
  struct Case {
    std::string text;
    std::int32_t value;
    std::size_t error_position;
  };
  const Case cases[] = {
      {"  42", 42, 0},
      {" -$1f", -31, 0},
      {"2147483647", 2147483647, 0},
      {"-2147483647", -2147483647, 0},
      {"$80000000", INT32_MIN, 0},
      {"", 0, 1},
      {"   ", 0, 4},
      {"+", 0, 2},
      {"$", 0, 2},
      {"5X", 0, 2},
      {"4 2", 0, 2},          // only leading spaces are skipped
      {"2147483648", 0, 10},  // the digit that goes past the largest value
      {"$123456789", 0, 10},  // the ninth significant digit
      {"- 5", 0, 2},
  };
  for (const Case& c : cases) {
    rt::NumberResult r = rt::text_to_number(c.text);
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(r.error_position, c.error_position) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace marquil::test
