// The main sequence against the in-memory platform: the echo, the options
// and the pacing count, the order of openings and writes, and the closing;
// and the two services set-up has of its own, the pacing word and
// upper-casing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/setup.h"
#include "driver/state.h"
#include "runtime/random.h"
#include "support/expected_texts.h"
#include "support/fake_platform.h"

namespace marquil::test {
namespace {

using Calls = std::vector<std::string>;

TEST(Echo, PathAndEveryWordAsTypedEachFollowedByOneSpace) {
  FakePlatform p;
  p.line = "In.Txt  \t OUT.ans\t3 /f";
  p.files["In.Txt"];
  EXPECT_EQ(run(p), 0);
  EXPECT_EQ(p.stdout_file().writes, Calls{"/usr/bin/marquil In.Txt OUT.ans 3 /f \r\n"});
}

TEST(Echo, NoProgramPathGivesALeadingSpace) {
  FakePlatform p;
  p.path = "";
  p.line = "in out";
  p.files["in"];
  EXPECT_EQ(run(p), 0);
  EXPECT_EQ(p.stdout_file().bytes, " in out \r\n");
}

TEST(Echo, CommandStringIsCutAt255AndTheOptionsAreSoughtInWhatRemains) {
  struct Case {
    std::size_t infile_length;
    bool fancy;
  };
  // The path and its space take 17 bytes, " out " 5, so the "/" of "/F"
  // stands at position 23 + INFILE's length: 256 is past the cut, 255 keeps
  // the "/" but not the "F", 254 keeps both.
  const Case cases[] = {{233, false}, {232, false}, {231, true}};
  for (const Case& c : cases) {
    FakePlatform p;
    std::string infile(c.infile_length, 'i');
    p.line = infile + " out /F";
    p.files[infile];
    EXPECT_EQ(run(p), 0);
    std::string full = "/usr/bin/marquil " + infile + " out /F ";
    EXPECT_EQ(p.stdout_file().bytes, full.substr(0, 255) + "\r\n") << c.infile_length;
    EXPECT_EQ(state.command_string.size(), 255u);
    EXPECT_EQ(state.fancy_mode, c.fancy) << c.infile_length;
  }
}

TEST(Options, FoundAnywhereInTheUpperCasedCommandString) {
  struct Case {
    std::string path;
    std::string words;  // after INFILE
    bool fancy, drop;
    std::int16_t delay;
  };
  const std::string path = "/usr/bin/marquil";
  const Case cases[] = {
      {path, "out", false, false, 0},
      {path, "out /f", true, false, 0},
      {path, "out /F", true, false, 0},
      {path, "out x/f", true, false, 0},
      {path, "OUT.TXT/F", true, false, 0},
      {path, "out 5 /FD", true, false, 5},
      {path, "out 5 /F/D", true, true, 5},
      {path, "out 5 /f /d", true, true, 5},
      {path, "out 10/F", true, false, 0},
      {path, "out /F 7", true, false, 0},  // the pacing count is always word 3
      {path, "out 7 /d", false, true, 7},
      {path, "out -5 more words", false, false, -5},
      {path, "out $FFFF", false, false, -1},
      {path, "out 70000", false, false, 4464},
      {path, "out / F", false, false, 0},
      {path, "/dev/out", false, true, 0},  // "/D" inside a file word
      {"/usr/dos/marquil", "out 3", false, true, 3},
      {"/opt/FANCY/marquil", "out", true, false, 0},
  };
  for (const Case& c : cases) {
    FakePlatform p;
    p.path = c.path;
    p.line = "in " + c.words;
    p.files["in"];
    EXPECT_EQ(run(p), 0) << c.words;
    EXPECT_EQ(state.fancy_mode, c.fancy) << c.path << ' ' << c.words;
    EXPECT_EQ(state.drop_mode, c.drop) << c.path << ' ' << c.words;
    EXPECT_EQ(state.delay, c.delay) << c.path << ' ' << c.words;
    // The echo keeps the case typed; the command string is upper-cased after it.
    EXPECT_EQ(p.stdout_file().bytes, c.path + " in " + c.words + " \r\n");
  }
}

TEST(Sequence, OpensBothStreamsThenClearsOnceThenClosesBoth) {
  FakePlatform p;
  p.line = "in.txt out.ans";
  p.files["in.txt"].bytes = "AB";
  EXPECT_EQ(run(p), 0);
  EXPECT_EQ(p.calls, (Calls{"open_write <stdout>", "open_read in.txt", "open_write out.ans", "clear_screen",
                            "close in.txt", "close out.ans", "close <screen>"}));
  EXPECT_EQ(p.screen_clears, 1);
  EXPECT_EQ(p.open_handles(), 0);
  EXPECT_TRUE(p.direct_output.empty());
}

TEST(Sequence, OutputIsOpeningTitleTickerAndClosingExactly) {
  // The title depends only on the mode and the seed, which comes from the
  // platform's fixed time: an empty input shows what it is.
  for (bool drop : {false, true}) {
    FakePlatform empty;
    empty.line = drop ? "in out /D" : "in out";
    empty.files["in"];
    ASSERT_EQ(run(empty), 0);
    const std::string& bare = empty.files["out"].bytes;
    ASSERT_GE(bare.size(), opening_sequence.size() + closing_sequence.size());
    ASSERT_EQ(bare.substr(0, opening_sequence.size()), opening_sequence);
    ASSERT_EQ(bare.substr(bare.size() - closing_sequence.size()), closing_sequence);
    std::string title =
        bare.substr(opening_sequence.size(), bare.size() - opening_sequence.size() - closing_sequence.size());
    EXPECT_FALSE(title.empty());

    FakePlatform p;
    p.line = empty.line;
    p.files["in"].bytes = "AB";
    ASSERT_EQ(run(p), 0);
    EXPECT_EQ(p.files["out"].bytes,
              opening_sequence + title + plain_step(std::string(38, ' ') + "AB") + closing_sequence)
        << drop;
  }
}

TEST(Sequence, DeviceOutputGetsTheOpeningAndTheClosingEachAsOneWrite) {
  FakePlatform p;
  p.line = "in CON";
  p.files["in"].bytes = "A";
  p.files["CON"].device = true;
  EXPECT_EQ(run(p), 0);
  const Calls& writes = p.files["CON"].writes;
  ASSERT_GE(writes.size(), 3u);
  EXPECT_EQ(writes.front(), opening_sequence);
  EXPECT_EQ(writes[writes.size() - 2], plain_step(std::string(38, ' ') + "A\x1a"));
  EXPECT_EQ(writes.back(), closing_sequence);
  EXPECT_EQ(p.screen_clears, 1);  // the screen is cleared whatever the output is
}

TEST(Sequence, DiskOutputIsWrittenOnlyAtTheClose) {
  FakePlatform p;
  p.line = "in out.ans 4";
  p.files["in"].bytes = "Hello";
  EXPECT_EQ(run(p), 0);
  const FakeFile& out = p.files["out.ans"];
  ASSERT_EQ(out.writes.size(), 1u);
  EXPECT_EQ(out.writes[0], out.bytes);
  EXPECT_EQ(out.bytes.substr(out.bytes.size() - closing_sequence.size()), closing_sequence);
}

// Room on the disk is asked for once, before the first block: the size of
// the whole stream when the input runs to its end.
TEST(DiskRoom, AskedForTheWholeStreamOfADiskFileFedFromARegularFile) {
  struct Case {
    const char* line;
    std::string input;
    std::size_t unused;  // bytes of the room that the run leaves unused
  };
  std::string long_text;
  while (long_text.size() < 40001) long_text += "Over the hills and far away.\r\n";
  long_text.resize(40001);
  const Case cases[] = {
      {"in out", "Hello", 0},
      {"in out 4 /F", "Hello!", 0},
      {"in out 600 /D", long_text, 0},  // past the edges of both buffers
      {"in out",
       "AB\x1a"
       "CDEFG",
       3 * 56},  // a byte 26 ends the run 3 steps early
      {"in out", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakePlatform p;
    p.line = c.line;
    p.files["in"].bytes = c.input;
    ASSERT_EQ(run(p), 0);
    const FakeFile& out = p.files["out"];
    EXPECT_EQ(out.reserved, (std::vector<std::uint64_t>{out.bytes.size() + c.unused}));
  }
}

TEST(DiskRoom, NotAskedForWithoutADiskFileOrWithoutARegularFileToFeedIt) {
  for (bool device_output : {false, true}) {
    FakePlatform p;
    p.line = "in out";
    p.files["in"].bytes = "Hello";
    p.files["in"].device = !device_output;
    p.files["out"].device = device_output;
    ASSERT_EQ(run(p), 0);
    EXPECT_TRUE(p.files["out"].reserved.empty()) << device_output;
  }
}

TEST(Sequence, FailedWritesAndClosesEndTheRunWithARuntimeError) {
  struct Case {
    const char* what;
    bool stdout_fails, output_device;
    std::size_t output_limit;
    std::uint16_t input_close_result;
    std::uint16_t result;
    std::size_t output_kept;  // bytes the output holds at the end
  };
  const std::size_t whole_run = 8 + 976 + 12;
  const Case cases[] = {
      {"echo", true, false, SIZE_MAX, 0, 160, 0},
      {"opening sequence on a device", false, true, 0, 0, 101, 0},
      {"closing sequence on a device", false, true, 8 + 976 + 10, 0, 101, 8 + 976},
      {"close of a disk file", false, false, 0, 0, 101, 0},
      // The output is never closed, so a disk file loses its whole buffer.
      {"close of the input, to a disk file", false, false, SIZE_MAX, 6, 6, 0},
      {"close of the input, to a device", false, true, SIZE_MAX, 6, 6, whole_run},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform p;
    p.line = "in out";
    p.files["in"].close_result = c.input_close_result;
    if (c.stdout_fails) {
      p.stdout_file().write_limit = 0;
      p.stdout_file().write_result = c.result;
    }
    p.files["out"].device = c.output_device;
    p.files["out"].write_limit = c.output_limit;
    EXPECT_EQ(run(p), c.result);
    std::string code = std::to_string(c.result);
    std::string start = "Runtime error " + std::string(3 - code.size(), '0') + code + " at ";
    EXPECT_EQ(p.direct_output.substr(0, start.size()), start);
    EXPECT_EQ(p.files["out"].bytes.size(), c.output_kept);
  }
}

TEST(Sequence, EchoShorterThanItsBufferNeverReachesADiskFile) {
  struct Case {
    std::size_t infile_length;
    std::size_t kept;
  };
  // The echo is the path and its space (17), INFILE, " out " (5) and CR LF.
  const Case cases[] = {{103, 0}, {104, 128}, {150, 128}, {240, 256}};
  for (const Case& c : cases) {
    FakePlatform p;
    p.stdout_file().device = false;
    std::string infile(c.infile_length, 'n');
    p.line = infile + " out";
    p.files[infile];
    EXPECT_EQ(run(p), 0);
    std::string echo = "/usr/bin/marquil " + infile + " out ";
    echo = echo.substr(0, 255) + "\r\n";
    EXPECT_EQ(p.stdout_file().bytes, echo.substr(0, c.kept)) << c.infile_length;
  }
}

TEST(Sequence, SeedsTheRandomSourceFromTheTimeOfDay) {
  FakePlatform p;
  p.time = {23, 59, 58, 99};
  p.line = "one";  // the usage screen: set-up ends before anything draws
  EXPECT_EQ(run(p), 1);
  EXPECT_EQ(rt::random_seed, std::uint32_t{(58u * 256 + 99) << 16 | (23u * 256 + 59)});
}

TEST(PacingCount, SpellsTheDelayOfEveryWord) {
  struct Case {
    std::string word;
    std::int16_t delay;
  };
  const Case cases[] = {
      {"5", 5},
      {"+5", 5},
      {"-3", -3},
      {"007", 7},
      {"$1f", 31},
      {"$1F", 31},
      {"32768", -32768},
      {"40000", -25536},
      {"65538", 2},
      {"70000", 4464},
      {"$FFFF", -1},
      {"$FFFFFFFF", -1},
      {"$0FFFFFFFF", -1},  // leading zeros do not count toward the 32 bits
      {"$000000000000001", 1},
      {"2147483647", -1},
      {"0000000000002147483647", -1},
      {"2147483648", 0},   // one past the largest decimal magnitude
      {"-2147483648", 0},  // the magnitude is checked before the sign
      {"$100000000", 0},   // 33 significant bits
      {"-$10", -16},
      {"-$FFFFFFFF", 1},
      {"+$7fff", 32767},
      {"5X", 0},
      {"/F", 0},
      {"10/F", 0},
      {"+", 0},
      {"-", 0},
      {"$", 0},
      {"+$", 0},
      {"$G", 0},
      {"12$", 0},
      {"", 0},
      {"0", 0},
      {"-0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pacing_count(c.word), c.delay) << "word \"" << c.word << '"';
}

TEST(UpcaseString, OnlyTheLettersAToZChange) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  String255 s(all);
  ASSERT_EQ(s.size(), 255u);
  upcase_string(s);
  ASSERT_EQ(s.size(), 255u);
  for (int b = 1; b < 256; ++b) {
    int expected = b >= 'a' && b <= 'z' ? b - 32 : b;
    EXPECT_EQ(static_cast<unsigned char>(s[static_cast<std::size_t>(b - 1)]), expected) << "byte " << b;
  }

  String255 empty;
  upcase_string(empty);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace marquil::test
