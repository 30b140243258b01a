/*
 * Builds the expected stream as a list of write groups and compares nothing until mask_colours is
 * called. expected_run appends the opening, one of two title drawings, the ticker and the closing
 * in that order, and the order matters because colour offsets are counted from the groups already
 * added. steps cuts the input into pairs for both the ticker and bars_after_steps, so the two
 * agree on the number of steps.
 */
#include "support/stream_model.h"

#include <gtest/gtest.h>

#include <utility>

namespace marquil::test {

namespace {

const std::string B = "\xDB";  // the full block
const std::string esc = "\x1b";

std::string sgr(int n) { return esc + "[" + std::to_string(n) + "m"; }
std::string cup(int column, int row) { return esc + "[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }
const std::string il = esc + "[1L";

// The three bodies of a border row, item by item.
const std::string head_body = sgr(34) + B + sgr(1) + B + sgr(36) + sgr(1) + B + sgr(37) + B + sgr(36) + B + sgr(1) +
                              sgr(34) + B + sgr(0) + sgr(34) + B;
// Six blocks. With seven in head_body and five in tail_group, a row is 7 + 5 * 6 + 5 = 42 blocks,
// columns 19 to 60, the same columns where the side pieces of the box stand.
const std::string middle_group = sgr(34) + sgr(1) + B + sgr(36) + sgr(1) + B + sgr(37) + B + sgr(36) + B + sgr(1) +
                                 sgr(34) + B + sgr(0) + sgr(34) + B;
const std::string tail_group =
    sgr(34) + sgr(1) + B + sgr(36) + sgr(1) + B + sgr(37) + B + sgr(36) + B + sgr(1) + sgr(34) + B;

const std::string copyright = esc + "[5;16HCopyright 1992 Zandervin.  All rights reserved.";
const std::string version = esc + "[22;32HMarquil v .00003\xE1";
const std::string by = esc + "[23;39HBy:";

void add(StreamModel& m, std::string group) { m.groups.push_back(std::move(group)); }

void add_border_row(StreamModel& m, int row, bool reset_at_end) {
  add(m, cup(19, row) + head_body);
  for (int i = 0; i < 5; ++i) add(m, middle_group);
  // The reset is joined to the last group, not added as its own, so a border row is seven groups
  // either way.
  add(m, reset_at_end ? tail_group + sgr(0) : tail_group);
}

// Two passes, each a CUP to row 24, column 36 and one group per letter.
void add_signature(StreamModel& m) {
  for (int pass = 0; pass < 2; ++pass) {
    add(m, esc + "[24;36H");
    for (char letter : std::string_view("Zandervin")) {
      // Taken before the group is added: ESC, "[" and "3" are the three bytes ahead of the digit.
      m.colour_at.push_back(m.size() + 3);
      add(m, esc + "[3" + colour_placeholder + "m" + letter);
    }
  }
}

char shown(char c) { return c == '\r' ? '*' : c == '\n' ? ' ' : c; }

// The pairs that the ticker takes, already mapped, up to the end of the
// input or a byte 26 that comes first in a pair.
std::vector<std::pair<char, char>> steps(std::string_view input) {
  std::vector<std::pair<char, char>> out;
  std::size_t pos = 0;
  while (pos < input.size() && input[pos] != '\x1a') {
    char first = input[pos++];
    // An odd last byte is paired with a byte 26. A 26 read from the input as the second of a pair
    // is likewise kept as a character, and the steps go on after it.
    char second = pos < input.size() ? input[pos++] : '\x1a';
    out.emplace_back(shown(first), shown(second));
  }
  return out;
}

}  // namespace

std::string StreamModel::joined() const {
  std::string out;
  for (const std::string& g : groups) out += g;
  return out;
}

std::size_t StreamModel::size() const {
  std::size_t n = 0;
  for (const std::string& g : groups) n += g.size();
  return n;
}

void add_opening(StreamModel& m) { add(m, esc + "[0m" + esc + "[2J"); }

void add_closing(StreamModel& m) { add(m, esc + "[0m" + esc + "[25;80H"); }

void add_standard_title(StreamModel& m) {
  add(m, copyright);
  add(m, version);
  add(m, by);
  add_signature(m);
  add_border_row(m, 10, true);
  add_border_row(m, 12, false);
  add(m, cup(19, 11) + sgr(34) + B + cup(60, 11) + sgr(0) + sgr(34) + B);
}

// Draws the box from the bottom up in row 1, each inserted line pushing down what is there. Two
// inserts bring the bottom border to row 3 and the sides to row 2; nine more put the top border,
// sides and bottom in rows 10, 11 and 12, where the standard title draws them directly. The texts
// come last, as the inserts would move them.
void add_drop_title(StreamModel& m) {
  add_border_row(m, 1, false);  // the bottom border
  add(m, cup(1, 1));
  add(m, il);
  add(m, cup(19, 1) + sgr(34) + B + cup(60, 1) + sgr(0) + sgr(34) + B + cup(1, 1));
  add(m, il);
  add_border_row(m, 1, false);  // the top border
  add(m, cup(1, 1));
  for (int i = 0; i < 9; ++i) add(m, il);
  add(m, sgr(0) + copyright);
  add(m, version);
  add(m, by);
  add_signature(m);
}

std::vector<std::string> bars_after_steps(std::string_view input) {
  std::vector<std::string> out;
  std::string bar(40, ' ');
  for (auto [first, second] : steps(input)) {
    // The two oldest characters leave on the left, so the bar stays 40 long: after the first pair
    // "AB" it is 38 spaces and "AB".
    bar = bar.substr(2) + first + second;
    out.push_back(bar);
  }
  return out;
}

void add_ticker(StreamModel& m, std::string_view input, bool fancy, int pacing_units, int key_at_test) {
  std::vector<std::pair<char, char>> pairs = steps(input);
  std::vector<std::string> bars = bars_after_steps(input);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // The key test comes before the step is written: a key at test 3 leaves two steps, each with
    // its pacing complete, and a key at test 1 leaves none. A number beyond the last step changes
    // nothing.
    if (key_at_test != 0 && static_cast<int>(i) + 1 >= key_at_test) return;
    if (fancy)
      add(m, esc + "[11;20H" + esc + "[2P" + esc + "[11;58H" + pairs[i].first + pairs[i].second);
    else
      add(m, esc + "[11;20H" + esc + "[34;47m" + bars[i]);
    for (int u = 0; u < pacing_units; ++u) add(m, " \b");
  }
}

StreamModel expected_run(std::string_view input, bool fancy, bool drop, int pacing_units, int key_at_test) {
  StreamModel m;
  add_opening(m);
  if (drop)
    add_drop_title(m);
  else
    add_standard_title(m);
  add_ticker(m, input, fancy, pacing_units, key_at_test);
  add_closing(m);
  return m;
}

std::string mask_colours(std::string actual, const StreamModel& m) {
  for (std::size_t at : m.colour_at) {
    // The offsets rise, so once one lies past the end the later ones do too, and one failure is
    // enough.
    if (at >= actual.size()) {
      ADD_FAILURE() << "the stream ends before the colour digit at offset " << at;
      break;
    }
    char digit = actual[at];
    EXPECT_TRUE(digit >= '1' && digit <= '7') << "colour digit " << static_cast<int>(digit) << " at offset " << at;
    actual[at] = colour_placeholder;
  }
  return actual;
}

std::vector<std::string> mask_colours(const std::vector<std::string>& writes, const StreamModel& m) {
  std::string all;
  for (const std::string& w : writes) all += w;
  // The offsets count from the start of the whole stream, so the writes are joined before masking.
  // Masking swaps single bytes and keeps the length, so the old sizes cut the result at the same
  // places.
  all = mask_colours(std::move(all), m);
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (const std::string& w : writes) {
    out.push_back(all.substr(pos, w.size()));
    pos += w.size();
  }
  return out;
}

}  // namespace marquil::test
