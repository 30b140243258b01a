// Runs long enough to cross the edges of the input buffer (16 KiB) and of
// the output buffer (32 KiB) many times, where the ticker moves between the
// steps it runs straight from buffer to buffer and the ones it runs through
// the stream calls. Compared with the described stream like the short runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/fake_platform.h"
#include "support/source_site.h"
#include "support/stream_model.h"

namespace marquil::test {
namespace {

constexpr std::size_t input_block = 16384;
constexpr std::size_t output_block = 32768;

// Lines of text with CR LF ends, one CR LF falling across the first edge of
// the input buffer: the CR ends one buffer and the LF starts the next.
std::string long_text(std::size_t size) {
  const std::string line = "Pack my box with five dozen liquor jugs.\r\n";
  std::string s;
  while (s.size() < size) s += line;
  s.resize(size);
  if (size > input_block) {
    s[input_block - 1] = '\r';
    s[input_block] = '\n';
  }
  return s;
}

std::string with_byte(std::string s, std::size_t at, char c) {
  s[at] = c;
  return s;
}

// 1,500 reads of one byte, then one of 5,000 bytes.
std::vector<std::size_t> pieces_of_one_byte() {
  std::vector<std::size_t> sizes(1500, 1);
  sizes.push_back(5000);
  return sizes;
}

struct Case {
  const char* name;
  std::string input;
  bool fancy = false;
  std::string delay{};  // word 3; empty: none
  int pacing_units = 0;
  int key_at_test = 0;
  bool device = false;
  std::vector<std::size_t> read_sizes{};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case cases[] = {
    {.name = "PlainOddLength", .input = long_text(50001)},
    {.name = "FancyOddLength", .input = long_text(50001), .fancy = true},
    {.name = "PlainPaced", .input = long_text(20001), .delay = "100", .pacing_units = 50},
    {.name = "FancyPacedFullCount", .input = long_text(3001), .fancy = true, .delay = "511", .pacing_units = 255},
    {.name = "Eof26FirstInTheSecondBuffer", .input = with_byte(long_text(30000), 20000, '\x1a')},
    {.name = "Eof26SecondInTheSecondBuffer", .input = with_byte(long_text(30000), 20001, '\x1a'), .fancy = true},
    {.name = "Eof26FirstAfterOneSecond", .input = with_byte(with_byte(long_text(30000), 20001, '\x1a'), 20100, '\x1a')},
    {.name = "Eof26FirstInSecondBuffersFirstPair", .input = with_byte(long_text(30000), input_block, '\x1a')},
    {.name = "KeyInTheSecondBuffer", .input = long_text(50001), .delay = "4", .pacing_units = 2, .key_at_test = 9000},
    {.name = "PacedOnADevice", .input = long_text(20001), .delay = "4", .pacing_units = 2, .device = true},
    // A step of 32 and one of 64 bytes, which divide the block: every block
    // begins at the same byte of a step.
    {.name = "FancyStepDividesTheBlock", .input = long_text(50001), .fancy = true, .delay = "10", .pacing_units = 5},
    {.name = "PlainStepDividesTheBlock", .input = long_text(20001), .delay = "8", .pacing_units = 4},
    // An input that comes a byte at a time for long stretches, so that
    // several blocks go out through the stream calls between two runs of
    // steps in place.
    {.name = "InputInPiecesOfOneByte",
     .input = long_text(50001),
     .fancy = true,
     .delay = "100",
     .pacing_units = 50,
     .read_sizes = pieces_of_one_byte()},
};

class LongRun : public testing::TestWithParam<Case> {};

TEST_P(LongRun, OutputIsTheDescribedStream) {
  const Case& c = GetParam();
  FakePlatform p;
  p.line = "in.txt out.ans" + (c.delay.empty() ? "" : " " + c.delay) + (c.fancy ? " /F" : "");
  p.files["in.txt"].bytes = c.input;
  p.files["in.txt"].read_sizes = c.read_sizes;
  p.files["out.ans"].device = c.device;
  p.key_at_test = c.key_at_test;
  ASSERT_EQ(run(p), 0);

  StreamModel expected = expected_run(c.input, c.fancy, false, c.pacing_units, c.key_at_test);
  const FakeFile& out = p.files["out.ans"];
  if (c.device) {
    EXPECT_EQ(mask_colours(out.writes, expected), expected.groups);
  } else {
    EXPECT_EQ(mask_colours(out.bytes, expected), expected.joined());
    // A disk file gets whole blocks until the close writes out the rest.
    for (std::size_t i = 0; i + 1 < out.writes.size(); ++i)
      ASSERT_EQ(out.writes[i].size(), output_block) << "write " << i;
  }

  int steps = static_cast<int>(bars_after_steps(c.input).size());
  int key_tests = c.key_at_test != 0 && c.key_at_test <= steps ? c.key_at_test : steps;
  EXPECT_EQ(p.key_tests, key_tests);
}

INSTANTIATE_TEST_SUITE_P(Runs, LongRun, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The pacing of a step on a disk file goes into the buffer in one piece; a
// block that fails to be written while it does still ends the run at the
// check of the pacing loop, with the blocks before it in the file.
TEST(LongRunFailure, BlockThatFailsDuringPacingEndsTheRunAtThePacingCheck) {
  const std::string input = long_text(3001);
  StreamModel expected = expected_run(input, false, false, 255);
  // The first block after the second whose last byte is written by a
  // pacing unit: the write of that block fails.
  std::size_t blocks = 0, offset = 0;
  for (const std::string& g : expected.groups) {
    std::size_t end = offset + g.size();
    if (blocks == 0 && end / output_block > offset / output_block && end / output_block > 2 && g == " \b")
      blocks = end / output_block;
    offset = end;
  }
  ASSERT_NE(blocks, 0u);

  FakePlatform p;
  p.line = "in.txt out.ans 510";
  p.files["in.txt"].bytes = input;
  p.files["out.ans"].write_limit = (blocks - 1) * output_block;
  EXPECT_EQ(run(p), 101);
  const std::string joined = expected.joined();
  EXPECT_EQ(mask_colours(p.files["out.ans"].bytes, expected), joined.substr(0, (blocks - 1) * output_block));

  unsigned segment = 0, within = 0;
  ASSERT_EQ(std::sscanf(p.direct_output.c_str(), "Runtime error 101 at %4X:%4X.", &segment, &within), 2)
      << p.direct_output;
  SourceSite at = source_site(own_program(), std::uintptr_t{segment} << 16 | within, "src/ticker/ticker.cc", 3);
  const std::string site = at.before + at.line;
  EXPECT_NE(site.find("io_check"), std::string::npos) << site;
  EXPECT_NE(site.find("pacing_run"), std::string::npos) << "not the pacing check:\n" << site;
}

// A read that fails in the middle of a run ends it with runtime error 100
// before anything of that step is written: whether the refill that fails
// is the end-of-input test's, or the second character's.
TEST(LongRunFailure, ReadThatFailsEndsTheRunBeforeItsStep) {
  struct Case {
    const char* what;
    std::size_t readable;  // bytes given before reads fail
    std::size_t steps;     // steps written
  };
  const Case cases[] = {
      {"at the end-of-input test", input_block, input_block / 2},
      {"at the second character", input_block - 1, input_block / 2 - 1},
  };
  const std::string input = long_text(20000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform p;
    p.line = "in.txt out.ans";
    p.files["in.txt"].bytes = input;
    p.files["in.txt"].read_result = 100;
    p.files["in.txt"].read_limit = c.readable;
    p.files["out.ans"].device = true;
    EXPECT_EQ(run(p), 100);
    EXPECT_EQ(p.direct_output.substr(0, 21), "Runtime error 100 at ");
    const std::vector<std::string>& writes = p.files["out.ans"].writes;
    const std::size_t title_groups = 38;
    ASSERT_EQ(writes.size(), 1 + title_groups + c.steps);
    StreamModel expected = expected_run(input.substr(0, 2 * c.steps), false, false, 0);
    EXPECT_EQ(mask_colours(p.files["out.ans"].bytes, expected),
              expected.joined().substr(0, p.files["out.ans"].bytes.size()));
  }
}

}  // namespace
}  // namespace marquil::test
