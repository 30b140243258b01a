// The two title drawings as write groups on a device: how many and how
// large (their bytes are compared in the stream cases), and what a failing
// write does to the rest of the run.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace marquil::test {
namespace {

// A run with an empty input on a device: the opening sequence, the title,
// the closing sequence, one write each group.
std::vector<std::string> title_groups(const std::string& options) {
  FakePlatform p;
  p.line = "in.txt out " + options;
  p.files["in.txt"];
  p.files["out"].device = true;
  EXPECT_EQ(run(p), 0);
  std::vector<std::string> w = p.files["out"].writes;
  EXPECT_GE(w.size(), 2u);
  if (w.size() < 2) return {};
  EXPECT_EQ(w.front(), "\x1b[0m\x1b[2J");
  EXPECT_EQ(w.back(), "\x1b[0m\x1b[25;80H");
  return {w.begin() + 1, w.end() - 1};
}

std::vector<std::size_t> sizes(const std::vector<std::string>& groups) {
  std::vector<std::size_t> out;
  for (const std::string& g : groups) out.push_back(g.size());
  return out;
}

std::vector<std::size_t> repeat(std::size_t n, std::size_t size) { return std::vector<std::size_t>(n, size); }

std::vector<std::size_t> concat(std::initializer_list<std::vector<std::size_t>> parts) {
  std::vector<std::size_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::size_t total(const std::vector<std::size_t>& v) { return std::accumulate(v.begin(), v.end(), std::size_t{0}); }

// Copyright, version, "By:", two signature passes (a CUP and nine letters).
const std::vector<std::size_t> banner = concat({{54, 25, 11}, {8}, repeat(9, 6), {8}, repeat(9, 6)});

TEST(TitleGroups, EachDrawingHasItsGroupsOfTheirSizes) {
  const struct {
    const char* name;
    std::string options;
    std::vector<std::size_t> sizes;
    std::size_t count, bytes;
    std::string first;
    // clang-format off
  } titles[] = {
      {"standard", "",
       concat({
           banner,
           {61}, repeat(5, 52), {46},  // top border, SGR 0 at its end
           {61}, repeat(5, 52), {42},  // bottom border
           {32},                       // side blocks
       }),
       38, 976, "\x1b[5;16H"},
      {"drop", "/D",
       concat({
           {60}, repeat(5, 52), {42},  // bottom border on row 1
           {6, 4, 36, 4},              // home, IL, side blocks and home, IL
           {60}, repeat(5, 52), {42},  // top border on row 1
           {6}, repeat(9, 4),          // home, nine IL
           {58}, {banner.begin() + 1, banner.end()},  // SGR 0 before the copyright
       }),
       51, 1034, "\x1b[1;19H"},
  };
  // clang-format on
  for (const auto& t : titles) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(t.sizes.size(), t.count);
    ASSERT_EQ(total(t.sizes), t.bytes);
    std::vector<std::string> groups = title_groups(t.options);
    EXPECT_EQ(sizes(groups), t.sizes);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front().substr(0, t.first.size()), t.first);
  }
}

// Nothing in a drawing tests its writes: the failure stays pending, the
// rest of the drawing is skipped, and the ticker's first check ends the run
// before any step, without the closing sequence.
TEST(TitleGroups, FailedWriteEndsTheRunAtTheFirstTickerCheck) {
  for (const std::string options : {"", "/D"}) {
    SCOPED_TRACE(options.empty() ? "standard" : "drop");
    FakePlatform p;
    p.line = "in.txt out " + options;
    p.files["in.txt"].bytes = "ABCD";
    FakeFile& out = p.files["out"];
    out.device = true;
    out.write_limit = 8 + 200;  // the opening sequence and a few groups
    out.write_result = 160;
    EXPECT_EQ(run(p), 160);
    EXPECT_LE(out.bytes.size(), 208u);
    EXPECT_GT(out.bytes.size(), 8u);
    EXPECT_EQ(p.key_tests, 0);
    EXPECT_EQ(p.direct_output.substr(0, 18), "Runtime error 160 ");
  }
}

}  // namespace
}  // namespace marquil::test
