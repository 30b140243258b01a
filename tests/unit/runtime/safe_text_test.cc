/*
 * Checks that control bytes, 0x7F included, come out as a backslash, x and two hex digits, while
 * all other bytes pass unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/safe_text.h"

namespace marquil::rt {
namespace {

TEST(EscapeControls, BytesThatDriveATerminalShowAsHexAndTheRestAsTheyAre) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // The explicit length of 3 keeps the zero byte inside its string; a plain literal would end
  // there.
  const Case cases[] = {
      {"\x1b]0;TITLE\a\x1b[31mred", "\\x1B]0;TITLE\\x07\\x1B[31mred"},  // ESC, BEL
      {"line\r\nend", "line\\x0D\\x0Aend"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7f\x1f \x20~", "\\x7F\\x1F  ~"},
      {"caf\xC3\xA9 1.txt", "caf\xC3\xA9 1.txt"},  // UTF-8, and the space, stay
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_controls(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace marquil::rt
