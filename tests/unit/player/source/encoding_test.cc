/*
 * Checks that a scan fed raw bytes tells UTF-8 from other bytes, and that the encoding chosen
 * follows the request, the kind of output and that scan. A scan takes its bytes in one or more
 * feeds and is then finished. Its answer can be read before the finish as well, and may still
 * change there.
 */
#include <gtest/gtest.h>

#include <string>

#include "player/source/encoding.h"

namespace marquil::player {
namespace {

TEST(EncodingScan, TellsUtf8FromAnyOtherBytes) {
  const std::string ascii_run(21, 'a');  // longer than the eight-byte steps
  struct Case {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", false},
      {"plain ASCII\r\n", false},  // UTF-8, but nothing tells it from code page 437
      {"caf\xC3\xA9", true},
      {"\xE2\x96\x88\xE2\x96\x88", true},
      {"\xF0\x9F\x98\x80", true},
      {ascii_run + "\xC3\xA9" + ascii_run, true},
      {"\xDB", false},  // a code page 437 block
      {"\x1b[1;19H\xDB\xDB", false},
      {"caf\xC3", false},  // cut by the end
      {"\xE2\x96", false},
      {"\xF0\x9F\x98", false},
      {"\xC3\xA9\xDB", false},  // valid, then not
      {ascii_run + "\xB0", false},
      {"\xC0\x80", false},  // overlong
      {"\xE0\x9F\xBF", false},
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},  // a lone continuation byte
  };
  for (const Case& c : cases) {
    EncodingScan whole;
    whole.feed(c.bytes);
    whole.finish();
    EXPECT_EQ(whole.looks_utf8(), c.utf8) << c.bytes;
    // The same bytes again, one per feed, so a sequence such as E2 96 88 has to be carried from
    // feed to feed. The answer may not depend on where the input is cut.
    EncodingScan bytewise;
    for (char b : c.bytes) bytewise.feed(std::string(1, b));
    bytewise.finish();
    EXPECT_EQ(bytewise.looks_utf8(), c.utf8) << c.bytes << ", a byte at a time";
  }
}

TEST(EncodingScan, ASequenceCutByTheWindowIsNotYetInvalid) {
  EncodingScan scan;
  // The text stops two bytes into a three-byte sequence. The whole C3 A9 before it already speaks
  // for UTF-8 and the missing byte could still come, so it takes finish to turn the answer to
  // false.
  scan.feed("caf\xC3\xA9 \xE2\x96");
  EXPECT_TRUE(scan.looks_utf8());
  scan.finish();
  EXPECT_FALSE(scan.looks_utf8());
}

TEST(EncodingScan, TheChoiceFollowsTheRequestTheOutputAndTheScan) {
  EncodingScan utf8, other;
  utf8.feed("\xC3\xA9");
  other.feed("\xDB");
  struct Case {
    Encoding requested;
    bool utf8_output;
    const EncodingScan& scan;
    Encoding chosen;
  } cases[] = {
      {Encoding::automatic, true, utf8, Encoding::utf8},   {Encoding::automatic, true, other, Encoding::cp437},
      {Encoding::automatic, false, other, Encoding::utf8}, {Encoding::cp437, false, utf8, Encoding::cp437},
      {Encoding::utf8, true, other, Encoding::utf8},
  };
  // The scan decides only for an automatic request with UTF-8 output: the lone DB gives cp437
  // there, but utf8 when the output is raw bytes. An explicit request wins over a scan that says
  // otherwise.
  for (const Case& c : cases) EXPECT_EQ(choose_encoding(c.requested, c.utf8_output, c.scan), c.chosen);
}

}  // namespace
}  // namespace marquil::player
