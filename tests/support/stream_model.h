// What the output stream should hold, built from a description of it: the
// opening sequence, the items of each title drawing, one group per ticker
// step, the pacing units and the closing sequence. It shares no code with
// the program, so a test that compares the two compares two readings of
// the same description.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marquil::test {

// The signature colours are drawn at random; the model writes this byte
// where their digit stands and remembers the offset.
inline constexpr char colour_placeholder = '?';

struct StreamModel {
  std::vector<std::string> groups;     // one entry per write group
  std::vector<std::size_t> colour_at;  // offsets of the colour digits in joined()

  std::string joined() const;
  std::size_t size() const;
};

// ESC "[0m" ESC "[2J"
void add_opening(StreamModel& m);
void add_standard_title(StreamModel& m);
void add_drop_title(StreamModel& m);
// The steps that the input makes, each followed by `pacing_units` groups of
// a space and a backspace. With `key_at_test` n (from 1) the n-th key test
// finds a key waiting and the ticker stops there; 0: no key.
void add_ticker(StreamModel& m, std::string_view input, bool fancy, int pacing_units, int key_at_test = 0);
// ESC "[0m" ESC "[25;80H"
void add_closing(StreamModel& m);

// The whole stream of a normal run.
StreamModel expected_run(std::string_view input, bool fancy, bool drop, int pacing_units, int key_at_test = 0);

// The 40 characters of the bar after each step the input makes.
std::vector<std::string> bars_after_steps(std::string_view input);

// Checks that every colour digit of the model stands at its place in
// `actual` and is 1 to 7 (a test failure otherwise), and puts the
// placeholder there, so that the rest can be compared byte for byte.
std::string mask_colours(std::string actual, const StreamModel& m);
// The same, cut back into the pieces of `writes` (one per write call).
std::vector<std::string> mask_colours(const std::vector<std::string>& writes, const StreamModel& m);

}  // namespace marquil::test
