#include <gtest/gtest.h>

#include <string>

#include "player/record/cast.h"
#include "player/record/json.h"
#include "support/string_output.h"

namespace marquil::player {
namespace {

using test::StringOutput;

TEST(Cast, JsonStringsEscapeQuotesBackslashesAndControls) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\ART", "\"C:\\\\ART\""},
      {"\x1b[0m\r\n", "\"\\u001b[0m\\u000d\\u000a\""},
      {std::string("\0\x1f\x7f", 3), "\"\\u0000\\u001f\\u007f\""},
      {"\xE2\x96\x88", "\"\xE2\x96\x88\""},
  };
  for (const Case& c : cases) {
    std::string out;
    append_json_string(c.in, out);
    EXPECT_EQ(out, c.out);
  }
}

// A long string goes eight bytes at a time: every byte value, at every
// place in a word, alone or beside another byte to escape, comes out as it
// does in a string of its own.
TEST(Cast, JsonStringsEscapeTheSameAtAnyLength) {
  const auto escaped = [](std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
      std::string one;
      append_json_string(std::string(1, c), one);
      out += one.substr(1, one.size() - 2);
    }
    return '"' + out + '"';
  };
  for (int b = 0; b < 256; ++b) {
    for (std::size_t at : {0, 5, 7, 8, 15, 16, 23, 38}) {
      for (const char* next : {"x", "\"", "\x1b"}) {
        std::string in(40, 'x');
        in[at] = static_cast<char>(b);
        in[at + 1] = *next;
        std::string out;
        append_json_string(in, out);
        ASSERT_EQ(out, escaped(in)) << "byte " << b << " at " << at << " before " << int{*next};
      }
    }
  }
}

TEST(Cast, AHeaderThenEventsOfAtMostASixtiethOfASecond) {
  StringOutput out;
  CastWriter cast(out, 9600);  // 960 bytes a second: 16 bytes an event
  Converter glyphs(Encoding::cp437, true);
  ASSERT_EQ(cast.header({132, 50, "A \"title\""}), 0);
  const std::string stream = "\x1b[0m" + std::string(10, 'a') + "\xDB\xDB" + std::string(24, 'b');  // 40 bytes
  for (std::size_t i = 0; i < stream.size(); i += 7) ASSERT_EQ(cast.add(stream.substr(i, 7), glyphs), 0);
  ASSERT_EQ(cast.finish(glyphs), 0);
  EXPECT_EQ(out.bytes,
            "{\"version\": 2, \"width\": 132, \"height\": 50, \"title\": \"A \\\"title\\\"\", \"theme\": "
            "{\"fg\": \"#aaaaaa\", \"bg\": \"#000000\", \"palette\": "
            "\"#000000:#aa0000:#00aa00:#aa5500:#0000aa:#aa00aa:#00aaaa:#aaaaaa:"
            "#555555:#ff5555:#55ff55:#ffff55:#5555ff:#ff55ff:#55ffff:#ffffff\"}}\n"
            "[0.000000, \"o\", \"\\u001b[0maaaaaaaaaa\xE2\x96\x88\xE2\x96\x88\"]\n"
            "[0.016666, \"o\", \"bbbbbbbbbbbbbbbb\"]\n"
            "[0.033333, \"o\", \"bbbbbbbb\"]\n");
}

TEST(Cast, StretchesFollowTheSpeed) {
  struct Case {
    std::uint32_t baud;
    std::size_t stretch;
  } cases[] = {{0, 64}, {38400, 64}, {9600, 16}, {2400, 4}, {300, 1}, {4'000'000'000u, 64 * 1024}};
  for (const Case& c : cases) EXPECT_EQ(CastWriter::stretch_size(c.baud), c.stretch) << c.baud;

  // At speed 0 the times are those of 38400 baud; no title, no "title".
  StringOutput out;
  CastWriter cast(out, 0);
  Converter plain(Encoding::utf8, true);
  cast.header({});
  cast.add(std::string(3840 + 64, 'x'), plain);
  cast.finish(plain);
  EXPECT_EQ(out.bytes.substr(0, out.bytes.find(", \"theme\"")), "{\"version\": 2, \"width\": 80, \"height\": 25");
  EXPECT_NE(out.bytes.find("\n[1.000000, \"o\", \"" + std::string(64, 'x') + "\"]\n"), std::string::npos);
}

TEST(Cast, ACharacterIsNeverSplitBetweenEvents) {
  StringOutput out;
  CastWriter cast(out, 9600);
  Converter utf8(Encoding::utf8, true);
  cast.header({});
  // The e acute straddles the end of the first stretch: the second event
  // starts with it, at its time (15 bytes in), and the third 16 bytes
  // after that. A broken byte later becomes U+FFFD.
  cast.add(std::string(15, 'a') + "\xC3\xA9" + std::string(20, 'b') + "\xFF", utf8);
  cast.finish(utf8);
  EXPECT_EQ(out.bytes.substr(out.bytes.find('\n') + 1),
            "[0.000000, \"o\", \"" + std::string(15, 'a') + "\"]\n" + "[0.015625, \"o\", \"\xC3\xA9" +
                std::string(14, 'b') + "\"]\n" + "[0.032291, \"o\", \"" + std::string(6, 'b') + "\xEF\xBF\xBD\"]\n");

  // At 300 baud a stretch is one byte: a character of three is one event.
  StringOutput slow;
  CastWriter at_300(slow, 300);
  at_300.header({});
  at_300.add(
      "a\xE2\x96\x88"
      "b",
      utf8);
  at_300.finish(utf8);
  EXPECT_EQ(slow.bytes.substr(slow.bytes.find('\n') + 1),
            "[0.000000, \"o\", \"a\"]\n"
            "[0.033333, \"o\", \"\xE2\x96\x88\"]\n"
            "[0.133333, \"o\", \"b\"]\n");
}

}  // namespace
}  // namespace marquil::player
