// Whole runs against the in-memory platform, compared byte for byte with
// the stream that the model describes. On a disk file the bytes must match;
// on a device every write call must also be exactly one write group.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "support/fake_platform.h"
#include "support/stream_model.h"

namespace marquil::test {
namespace {

// One run: the input and options that go to the program, and the pacing and key stop that the
// model is told to expect. The table names its fields, and such initializers must follow the order
// of declaration, so moving a field here means reordering the rows.
struct Case {
  const char* name;
  std::string input;
  bool fancy = false;
  bool drop = false;
  // Kept as text because it goes into the command line as typed, sign included.
  std::string delay{};  // word 3; empty: none
  // Written out by hand, not computed from `delay`. The table's values are the delay halved toward
  // zero, then its low eight bits: 600 gives 300, which leaves 44; 512 gives 256, which leaves 0;
  // -1 gives 0; -5 gives -2, which is 254.
  int pacing_units = 0;
  // Counted from 1; 0 means that no key comes.
  int key_at_test = 0;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of `Case`.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Byte 26 lands at offset 26, the first of its pair, where it ends the text. An "x" put in front
// moves it to offset 27, the second of its pair, where it is shown like the others.
std::string every_byte() {
  std::string s;
  // The counter is an int because an eight-bit one could never reach 256.
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// Literals are split after \x1a because a hex escape takes in every hex digit that follows, and A
// to D are such digits.
const Case cases[] = {
    {.name = "Empty", .input = ""},
    {.name = "EmptyFancy", .input = "", .fancy = true},
    {.name = "EmptyDrop", .input = "", .drop = true},
    {.name = "OneByte", .input = "A"},
    {.name = "OneByteFancy", .input = "A", .fancy = true},
    {.name = "OneByteDropFancy", .input = "A", .fancy = true, .drop = true},
    {.name = "Eof26First",
     .input = "\x1a"
              "ABCD"},
    {.name = "Eof26FirstInSecondStep",
     .input = "AB\x1a"
              "CD"},
    {.name = "Eof26Second",
     .input = "A\x1a"
              "BC"},
    {.name = "Eof26SecondFancy",
     .input = "A\x1a"
              "BC",
     .fancy = true},
    {.name = "OddLength", .input = "Hello"},
    {.name = "EvenLength", .input = "Hello!"},
    {.name = "CrLfInOneStep", .input = "ab\r\ncd"},
    {.name = "CrLfSplitAcrossSteps", .input = "a\r\nbc"},
    {.name = "CrLfSplitAcrossStepsFancy", .input = "a\r\nbc", .fancy = true},
    {.name = "LoneCrAndLf", .input = "\rx\ny"},
    {.name = "ControlBytes", .input = "\t\b\x1b[7m\x07\x7f\x01"},
    {.name = "ControlBytesFancy", .input = "\t\b\x1b[7m\x07\x7f\x01", .fancy = true},
    {.name = "AllBytesStopAt26", .input = every_byte()},
    {.name = "AllBytesShown", .input = "x" + every_byte()},
    {.name = "AllBytesShownFancy", .input = "x" + every_byte(), .fancy = true},
    {.name = "AllBytesShownDrop", .input = "x" + every_byte(), .drop = true},
    {.name = "LongerThanTheBar", .input = "The quick brown fox jumps over the lazy dog, twice over."},
    {.name = "DropPlain", .input = "Hello", .drop = true},
    {.name = "DropFancy", .input = "Hello", .fancy = true, .drop = true},
    // The pacing table: word 3, then the units after every step.
    {.name = "Delay0", .input = "ABC", .delay = "0", .pacing_units = 0},
    {.name = "Delay1", .input = "ABC", .delay = "1", .pacing_units = 0},
    {.name = "Delay2", .input = "ABC", .delay = "2", .pacing_units = 1},
    {.name = "Delay3", .input = "ABC", .delay = "3", .pacing_units = 1},
    {.name = "Delay100", .input = "ABC", .delay = "100", .pacing_units = 50},
    {.name = "Delay510", .input = "ABC", .delay = "510", .pacing_units = 255},
    {.name = "Delay511", .input = "ABC", .delay = "511", .pacing_units = 255},
    {.name = "Delay512", .input = "ABC", .delay = "512", .pacing_units = 0},
    {.name = "Delay600", .input = "ABC", .delay = "600", .pacing_units = 44},
    {.name = "DelayMinus1", .input = "ABC", .delay = "-1", .pacing_units = 0},
    {.name = "DelayMinus2", .input = "ABC", .delay = "-2", .pacing_units = 255},
    {.name = "DelayMinus5", .input = "ABC", .delay = "-5", .pacing_units = 254},
    {.name = "Delay600Fancy", .input = "ABC", .fancy = true, .delay = "600", .pacing_units = 44},
    {.name = "DelayMinus5DropFancy", .input = "ABC", .fancy = true, .drop = true, .delay = "-5", .pacing_units = 254},
    // A key waiting at the n-th key test.
    {.name = "KeyBeforeFirstStep", .input = "ABCD", .key_at_test = 1},
    {.name = "KeyWithEmptyInput", .input = "", .key_at_test = 1},
    {.name = "KeyAfterTwoSteps", .input = "ABCDEFGH", .fancy = true, .key_at_test = 3},
    {.name = "KeyAfterAStepAndItsPacing", .input = "ABCDEFGH", .delay = "4", .pacing_units = 2, .key_at_test = 2},
};

enum class Target { disk, device };

void PrintTo(Target t, std::ostream* os) { *os << (t == Target::disk ? "disk" : "device"); }

// The delay has to come before the switches to be word 3. Without one, a switch takes that place,
// and those cases expect no pacing units.
std::string command_line(const Case& c) {
  // These names must match the keys that the test sets in `files`.
  std::string line = "in.txt out.ans";
  if (!c.delay.empty()) line += " " + c.delay;
  if (c.fancy) line += " /F";
  if (c.drop) line += " /D";
  return line;
}

class StreamCase : public testing::TestWithParam<std::tuple<Case, Target>> {};

TEST_P(StreamCase, OutputIsTheDescribedStream) {
  const auto& [c, target] = GetParam();
  FakePlatform p;
  p.line = command_line(c);
  p.files["in.txt"].bytes = c.input;
  // Set before the run, so that the program already finds the right kind of file when it opens its
  // output.
  p.files["out.ans"].device = target == Target::device;
  p.key_at_test = c.key_at_test;
  // A failed run ends the test here, before its partial output is compared.
  ASSERT_EQ(run(p), 0);

  // The model gets the same key number as the platform, so both stop at the same step.
  StreamModel expected = expected_run(c.input, c.fancy, c.drop, c.pacing_units, c.key_at_test);
  const FakeFile& out = p.files["out.ans"];
  if (target == Target::disk)
    EXPECT_EQ(mask_colours(out.bytes, expected), expected.joined());
  else
    EXPECT_EQ(mask_colours(out.writes, expected), expected.groups);

  // One key test per step taken, and none once the input has run out.
  int steps = static_cast<int>(bars_after_steps(c.input).size());
  // The test that finds the key counts too: eight bytes make four steps, and a key at test 3 gives
  // three tests but two steps. A key set beyond the last step is never asked for, so empty input
  // gives 0.
  int key_tests = c.key_at_test != 0 && c.key_at_test <= steps ? c.key_at_test : steps;
  EXPECT_EQ(p.key_tests, key_tests);
}

// GoogleTest needs unique names of letters and digits, so the `name` of each row must keep to
// that; "Empty" becomes "EmptyOnDisk" and "EmptyOnDevice".
std::string case_name(const testing::TestParamInfo<std::tuple<Case, Target>>& info) {
  const Case& c = std::get<0>(info.param);
  return std::string(c.name) + (std::get<1>(info.param) == Target::disk ? "OnDisk" : "OnDevice");
}

// Each row runs once per target, so a new row in the table needs no other registration.
INSTANTIATE_TEST_SUITE_P(Runs, StreamCase,
                         testing::Combine(testing::ValuesIn(cases), testing::Values(Target::disk, Target::device)),
                         case_name);

}  // namespace
}  // namespace marquil::test
