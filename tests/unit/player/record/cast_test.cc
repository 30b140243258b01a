#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "player/record/cast.h"
#include "player/record/json.h"
#include "runtime/cp437.h"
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

// Code page 437 goes into a JSON string in one pass as it would through
// its UTF-8 glyphs: every byte value, at every place in a word and in the
// few bytes after the last whole word, beside a byte that stays as it is,
// one escaped, or one of the upper half.
TEST(Cast, Cp437JsonTextIsTheJsonStringOfItsGlyphs) {
  const auto plain = [](std::string_view cp437) {
    std::string utf8, json;
    rt::cp437_to_utf8(cp437, utf8);
    append_json_string(utf8, json);
    return json.substr(1, json.size() - 2);
  };
  for (int b = 0; b < 256; ++b) {
    for (std::size_t size : {1, 8, 13}) {
      for (std::size_t at = 0; at < size; ++at) {
        for (const char* next : {"x", "\\", "\x1b", "\xDB"}) {
          std::string in(size + 1, 'x');
          in[at] = static_cast<char>(b);
          in[at + 1] = *next;
          std::string out(cp437_json_text_room(in.size()), '\0');
          out.resize(static_cast<std::size_t>(write_cp437_json_text(in, out.data()) - out.data()));
          ASSERT_EQ(out, plain(in)) << "byte " << b << " at " << at << " of " << in.size() << " before " << int{*next};
        }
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

// The times of a long stream, event by event, at speeds where a stretch's
// time is no whole number of microseconds: each the time of the line bytes
// before it, rounded down, from where its speed began.
TEST(Cast, EventTimesAreTheLineTimeOfTheBytesBefore) {
  for (const std::uint32_t baud : {7u, 110u, 1200u, 19200u, 57600u, 115200u, 4'000'000'000u}) {
    StringOutput out;
    CastWriter cast(out, 110);
    Converter glyphs(Encoding::cp437, true);
    cast.header({});
    cast.add(std::string(333, 'a'), glyphs);  // 333 bytes at 110 baud: 30.272727 s
    cast.set_speed(baud);
    const std::size_t stretch = CastWriter::stretch_size(baud);
    const std::size_t events = std::min<std::size_t>(1000, (std::size_t{1} << 22) / stretch);
    for (std::size_t i = 0; i < events; ++i) cast.add(std::string(stretch, 'b'), glyphs);
    cast.finish(glyphs);

    std::vector<std::string> times;
    for (std::size_t at = out.bytes.find("\n["); at != std::string::npos; at = out.bytes.find("\n[", at + 1))
      times.push_back(out.bytes.substr(at + 2, out.bytes.find(',', at) - at - 2));
    ASSERT_EQ(times.size(), 333 + events) << baud;
    const std::uint64_t start = 30'272'727;
    for (std::size_t i = 0; i < events; ++i) {
      // At 110 baud throughout, from the stream's start.
      const std::uint64_t micros = baud == 110 ? (333 + i * stretch) * 10 * std::uint64_t{1'000'000} / baud
                                               : start + i * stretch * 10 * std::uint64_t{1'000'000} / baud;
      char text[32];
      std::snprintf(text, sizeof text, "%llu.%06llu", static_cast<unsigned long long>(micros / 1'000'000),
                    static_cast<unsigned long long>(micros % 1'000'000));
      ASSERT_EQ(times[times.size() - events + i], text) << "event " << i << " at " << baud << " baud";
    }
  }
}

// The shortcut writes what the plain path writes: code page 437 and UTF-8
// (where it stands aside) with every kind of byte, fed in pieces of many
// sizes, so that events start and end inside pieces and characters are cut
// at the ends of stretches; with text of no line time before the stream,
// and a change of speed part-way through it.
TEST(Cast, TheShortcutWritesWhatThePlainPathWrites) {
  std::string cp437, utf8;
  for (int i = 0; i < 3000; ++i) {
    const int b = (i * 37 + i / 256) % 256;  // every byte, in no simple order
    cp437 += static_cast<char>(b);
    cp437 += i % 5 == 0 ? "\x1b[1;37m" : i % 7 == 0 ? "\"\\\x7f" : "ab";
    utf8 += i % 3 == 0 ? "\xE2\x96\x88" : i % 3 == 1 ? "\xC3\xA9\x1b[0m" : "\xF0\x9F\x98\x80\"";
    if (i % 101 == 0) utf8 += "\xFF\xC3";  // not UTF-8: U+FFFD
  }
  struct Case {
    Encoding encoding;
    std::uint32_t baud;
    std::size_t piece;
    std::string opening;                // text of no line time first
    std::optional<std::uint32_t> then;  // the speed from the middle on
    int times = 1;                      // the stream over and over
  } cases[] = {
      {Encoding::cp437, 0, 65536, "", std::nullopt},
      {Encoding::cp437, 38400, 4096, "", std::nullopt, 100},  // blocks written beside
      {Encoding::cp437, 38400, 1, "", std::nullopt},
      {Encoding::cp437, 38400, 100, "\x1b[0m", std::nullopt},
      {Encoding::cp437, 9600, 7, "", 115200},
      {Encoding::cp437, 2400, 1000, "\"set up\"", 300},
      {Encoding::cp437, 300, 3, "", std::nullopt},
      {Encoding::cp437, 115200, 4096, "", 19200},
      {Encoding::cp437, 4'000'000'000u, 1000, "", 38400},
      {Encoding::utf8, 9600, 7, "", std::nullopt},
      {Encoding::utf8, 300, 5, "", 1200},
      {Encoding::utf8, 38400, 65536, "\x1b[0m", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string stream;
    for (int i = 0; i < c.times; ++i) stream += c.encoding == Encoding::cp437 ? cp437 : utf8;
    const auto record = [&](bool shortcuts) {
      StringOutput out;
      CastWriter cast(out, c.baud);
      cast.shortcuts(shortcuts);
      Converter converter(c.encoding, true);
      cast.header({});
      cast.add_text(c.opening);
      for (std::size_t at = 0; at < stream.size(); at += c.piece) {
        if (c.then && at >= stream.size() / 2 && at < stream.size() / 2 + c.piece) cast.set_speed(*c.then);
        EXPECT_EQ(cast.add(std::string_view(stream).substr(at, c.piece), converter), 0);
      }
      EXPECT_EQ(cast.finish(converter), 0);
      return out.bytes;
    };
    const std::string plain = record(false);
    ASSERT_EQ(record(true), plain) << c.baud << " baud, pieces of " << c.piece;
    EXPECT_GT(std::count(plain.begin(), plain.end(), '\n'), 2);
  }
}

}  // namespace
}  // namespace marquil::player
