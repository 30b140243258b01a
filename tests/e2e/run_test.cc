#include <gtest/gtest.h>

#include "support/child.h"

namespace marquil::test {
namespace {

class BothBuilds : public ::testing::TestWithParam<std::string> {};

TEST_P(BothBuilds, NormalRunWritesTheWholeStreamAndExitsZero) {
  TempDir dir;
  dir.write("in.txt", "Hello\r\n");
  RunOptions o;
  o.args = {dir.file("in.txt"), dir.file("out.ans"), "4", "/F"};
  RunResult r = run_child(GetParam(), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string out = dir.read("out.ans");
  EXPECT_EQ(out.substr(0, 8), "\x1b[0m\x1b[2J");
  EXPECT_EQ(out.size(), 8u + 976u + 4 * (22u + 4u) + 12u);
  EXPECT_EQ(out.substr(out.size() - 12), "\x1b[0m\x1b[25;80H");
}

INSTANTIATE_TEST_SUITE_P(Builds, BothBuilds, ::testing::ValuesIn(program_builds()),
                         [](const auto& info) { return info.index == 0 ? "marquil" : "marq286"; });

}  // namespace
}  // namespace marquil::test
