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

// The C1 controls as well, in both forms: a byte 0x80 to 0x9F of its own,
// and U+0080 to U+009F in UTF-8; UTF-8 characters whose later bytes fall
// in that range stay, as do the bytes of a character set of 8 bits above it.
TEST(EscapeControls, AllControlsC1Included) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"\x9B"
       "31m",
       "\\x9B31m"},
      {"\xC2\x9B"
       "31m \xC2\x80\xC2\x9F",
       "\\xC2\\x9B31m \\xC2\\x80\\xC2\\x9F"},
      {"\x1b[1m\x7f", "\\x1B[1m\\x7F"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xD0\xA0 \xF0\x9F\x98\x80 \xC2\xA0",
       "caf\xC3\xA9 \xE2\x82\xAC \xD0\xA0 \xF0\x9F\x98\x80 \xC2\xA0"},
      {"\x82t\xE9", "\\x82t\xE9"},         // code page 437 or Latin-1 bytes
      {"\xC2", "\xC2"},                    // cut short: no control
      {"\xE0\x82\x9B", "\xE0\\x82\\x9B"},  // an overlong form is no character
      {"\xE2\x82", "\xE2\\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_all_controls(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace marquil::rt
