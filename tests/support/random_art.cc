#include "support/random_art.h"

#include <algorithm>
#include <iterator>
#include <random>

#include "support/fake_platform.h"
#include "support/screen_fixtures.h"
#include "support/stream_model.h"

namespace marquil::test {

// Art made of a few pieces at random, most of them used again and again,
// as art and animations repeat their sequences, their groups of sequences
// and their runs of text: cursor positions (with a group of sequences after
// some), moves, colours, edits, erases, sequences the PC did not know or
// that are cut short, text of every kind of byte, pauses of a space and a
// backspace, line ends.
std::string random_art(std::uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  auto number = [&]() -> std::string {
    switch (pick(6)) {
      case 0:
        return "";
      case 1:
        return "0" + std::to_string(pick(30));
      case 2:
        return std::to_string(pick(100000));
      default:
        return std::to_string(pick(90));
    }
  };
  auto colours = [&] {
    static const char* const codes[] = {"0", "1", "5", "7", "8", "22", "25", "27", "28", "39", "49", "38;5;3", ""};
    std::string s = "\x1b[";
    for (unsigned i = 0, n = 1 + pick(3); i < n; ++i) {
      if (i > 0) s += ';';
      s += pick(2) ? std::to_string((pick(2) ? 30 : 40) + pick(8)) : codes[pick(std::size(codes))];
    }
    return s + 'm';
  };
  auto sequence = [&]() -> std::string {
    switch (pick(12)) {
      case 0:
      case 1:
        return "\x1b[" + std::to_string(1 + pick(26)) + ";" + std::to_string(1 + pick(82)) + "H";
      case 2:
        return "\x1b[" + number() + ";" + number() + "Hf"[pick(2)];
      case 3:
        return "\x1b[" + number() + "ABCD"[pick(4)];
      case 4:
      case 5:
        return colours();
      case 6:
        return "\x1b[" + number() + "KJLM@P"[pick(6)];
      case 7:
        return pick(2) ? "\x1b[s" : "\x1b[u";
      case 8:
        return "\x1b[" + number() + ";" + number() + "*r";
      case 9:
        return "\x1b[?" + number() + "h";
      case 10:
        return std::string("\x1b[1;2;3;4;5;6;7;8m\x1b[").substr(0, pick(24));  // cut short
      default:
        return "\x1b" + std::string(1, "78DMc"[pick(5)]);
    }
  };
  auto text = [&]() -> std::string {
    switch (pick(8)) {
      case 0:
        return std::string(pick(100), static_cast<char>('A' + pick(26)));
      case 1:
        return std::string(1, static_cast<char>(0x80 + pick(128)));
      case 2:
        return std::string(1, static_cast<char>(pick(32)));
      case 3:
        return "\r\n";
      case 4:
        return " \b \b \b \b \b";
      case 5:
        return "\xC3\xA9";
      default:
        return std::string(1 + pick(8), static_cast<char>(0x20 + pick(95)));
    }
  };
  std::vector<std::string> pieces;
  for (unsigned i = 0, n = 2 + pick(16); i < n; ++i) pieces.push_back(pick(2) ? sequence() : text());
  std::string group = "\x1b[" + std::to_string(1 + pick(25)) + ";" + std::to_string(1 + pick(80)) + "H";
  for (unsigned i = 0, n = pick(4); i < n; ++i) group += sequence();
  pieces.push_back(group);
  std::string art;
  for (unsigned i = 0, n = 30 + pick(600); i < n; ++i) {
    const unsigned what = pick(10);
    art += what < 6 ? pieces[pick(static_cast<unsigned>(pieces.size()))] : what < 8 ? sequence() : text();
  }
  return art;
}

// MARQUIL's stream of a run in each of its modes, with and without pauses,
// three times over.
std::vector<std::string> marquil_streams() {
  const std::string input = "Now is the time \r\nfor all good men\r\nto come to the aid\r\n";
  std::vector<std::string> streams;
  for (bool fancy : {false, true}) {
    for (bool drop : {false, true}) {
      for (int pacing : {0, 3}) {
        StreamModel m = expected_run(input, fancy, drop, pacing);
        std::string stream = m.joined();
        for (std::size_t i = 0; i < m.colour_at.size(); ++i) stream[m.colour_at[i]] = static_cast<char>('1' + i % 7);
        streams.push_back(stream + stream + stream);
      }
    }
  }
  return streams;
}

std::vector<std::string> marquil_runs() {
  const std::string input = "Now is the time \r\nfor all good men\r\nto come to the aid\r\n";
  std::vector<std::string> streams;
  for (const char* options : {"", " /F", " /D", " /F /D"}) {
    std::string all;
    for (const std::string& g : run_groups("in.txt out 4" + std::string(options), input)) all += g;
    streams.push_back(all);
  }
  return streams;
}

std::string step_art(std::uint32_t seed, unsigned columns, unsigned rows) {
  std::mt19937 random(seed);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  static const char* const colours[] = {"0", "34;47", "1", "5", "7", "31;1", "", "0;1;5;44", "38;5;9", "8"};
  std::string art;
  for (int group = 0; group < 8; ++group) {
    const unsigned row = 1 + pick(rows + 1);
    const unsigned from = 1 + pick(columns + 1);
    const unsigned col = pick(3) == 0 ? 1 + pick(columns + 1) : std::min(from + pick(columns), columns + 1);
    const unsigned k = 1 + pick(pick(4) == 0 ? columns : 3);
    const bool ticker = pick(2) == 0;
    const std::string colour = colours[pick(std::size(colours))];
    const unsigned steps = 1 + pick(30);
    // Now and then the same text but for one cell, which goes back and
    // forth: a change that the last step undoes.
    const bool toggle = pick(4) == 0;
    std::string same(k, 'q');
    for (unsigned i = 0; i < steps; ++i) {
      art += cup(static_cast<int>(row), static_cast<int>(from));
      art += ticker ? "\x1b[" + std::to_string(k) + "P" + cup(static_cast<int>(row), static_cast<int>(col))
                    : "\x1b[" + colour + "m";
      const unsigned n = pick(20) == 0 ? pick(k + 2) : k;
      if (toggle) {
        same[k / 2] = i % 2 == 0 ? 'q' : 'r';
        art += same;
        continue;
      }
      for (unsigned j = 0; j < n; ++j) art += static_cast<char>(pick(3) == 0 ? 'a' + (i + j) % 26 : ' ' + pick(95));
    }
    art += random_art(seed * 31 + static_cast<std::uint32_t>(group)).substr(0, pick(300));
  }
  return art;
}

}  // namespace marquil::test
