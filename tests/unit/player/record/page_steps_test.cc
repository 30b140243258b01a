// The page's shortcut held to the plain path: for the same input in the
// same pieces, the page's operations are the same bytes with the shortcuts
// on and with every byte taken through the parser and the PC.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "player/record/web_page.h"
#include "support/page_parts.h"
#include "support/random_art.h"
#include "support/screen_fixtures.h"
#include "support/string_output.h"

namespace marquil::player {
namespace {

struct Shape {
  unsigned columns, rows;
  bool canvas = false;
  Encoding encoding = Encoding::cp437;
  bool ice = false;
};

// The operations of a page of `art`, given in pieces as `cuts` picks them:
// a byte, seven, up to 300 at random, or all at once.
std::string page_ops(const std::string& art, const Shape& shape, std::uint32_t cuts, bool shortcuts) {
  test::StringOutput out;
  PageRecording page(out, 38400, false, Size{shape.columns, shape.rows},
                     shape.canvas ? ArtView::canvas : ArtView::screen, {}, shape.ice);
  page.shortcuts(shortcuts);
  EXPECT_EQ(page.begin("art.ans", std::nullopt, shape.encoding), 0);
  std::mt19937 random(cuts);
  for (std::size_t at = 0; at < art.size();) {
    const std::size_t n = cuts % 4 == 0 ? 1 : cuts % 4 == 1 ? 7 : cuts % 4 == 2 ? 1 + random() % 300 : art.size();
    const std::string_view piece = std::string_view(art).substr(at, n);
    at += piece.size();
    EXPECT_EQ(page.add(piece), 0);
  }
  EXPECT_EQ(page.end(), 0);
  EXPECT_EQ(page.finish(), 0);
  const std::vector<test::PageFilePart> files = test::page_files(out.bytes);
  return files.size() == 1 ? files[0].ops : "no page";
}

// Where the two streams first differ, or "".
std::string first_difference(const std::string& art, const Shape& shape, std::uint32_t cuts) {
  const std::string fast = page_ops(art, shape, cuts, true), plain = page_ops(art, shape, cuts, false);
  if (fast == plain) return "";
  std::size_t at = 0;
  while (at < fast.size() && at < plain.size() && fast[at] == plain[at]) ++at;
  return "the operations differ from byte " + std::to_string(at) + " of " + std::to_string(plain.size());
}

// Tickers whose texts are mostly spaces, moving over a row of spaces and
// letters: cells on the screen already, alone and in runs, between the
// ones written.
std::string spaced_tickers(std::uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  std::string art;
  for (int group = 0; group < 6; ++group) {
    const unsigned row = 1 + pick(25), from = 1 + pick(40), k = 1 + pick(20);
    const unsigned col = std::min(from + pick(40), 80 - k);
    art += test::cup(static_cast<int>(row), 1);
    for (int i = 0; i < 79; ++i) art += pick(3) == 0 ? static_cast<char>('a' + pick(26)) : ' ';
    for (unsigned step = 0, steps = 1 + pick(40); step < steps; ++step) {
      art += test::cup(static_cast<int>(row), static_cast<int>(from)) + "\x1b[" + std::to_string(k) + "P" +
             test::cup(static_cast<int>(row), static_cast<int>(col));
      for (unsigned j = 0; j < k; ++j) art += pick(5) < 3 ? ' ' : static_cast<char>('A' + pick(26));
    }
  }
  return art;
}

TEST(PageSteps, TheShortcutWritesThePlainPathsOperations) {
  const Shape shapes[] = {
      {80, 25}, {40, 25, true}, {9, 4}, {13, 6, false, Encoding::utf8}, {3, 2},
  };
  int failures = 0;
  for (std::size_t k = 0; k < std::size(shapes); ++k) {
    const Shape& shape = shapes[k];
    std::vector<std::string> inputs = test::marquil_streams();
    for (const std::string& run : test::marquil_runs()) inputs.push_back(run);
    for (std::uint32_t seed = 0; seed < 30; ++seed) inputs.push_back(test::step_art(seed, shape.columns, shape.rows));
    for (std::uint32_t seed = 0; seed < 10; ++seed) inputs.push_back(test::random_art(2000 + seed));
    for (std::uint32_t seed = 0; seed < 10; ++seed) inputs.push_back(spaced_tickers(seed));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const auto cuts = static_cast<std::uint32_t>(i * 5 + k);
      const std::string wrong = first_difference(inputs[i], shape, cuts);
      if (wrong.empty()) continue;
      ADD_FAILURE() << "shape " << k << ", input " << i << ", cuts " << cuts << ": " << wrong;
      if (++failures == 5) return;
    }
  }
  for (const test::Fixture& f : test::fixtures()) {
    const Shape shape{static_cast<unsigned>(f.columns), static_cast<unsigned>(f.rows), false,
                      f.utf8 ? Encoding::utf8 : Encoding::cp437, f.ice};
    for (std::uint32_t cuts = 0; cuts < 4; ++cuts) {
      const std::string wrong = first_difference(f.art, shape, cuts);
      if (!wrong.empty()) ADD_FAILURE() << f.name << ", cuts " << cuts << ": " << wrong;
    }
  }
}

}  // namespace
}  // namespace marquil::player
