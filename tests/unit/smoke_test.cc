/*
 * Runs the whole program once on a fake platform and checks what it writes.
 */
#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace marquil::test {
namespace {

TEST(Program, PlainRunWritesOpeningTitleStepsAndClosing) {
  FakePlatform p;
  p.line = "in.txt out.ans";
  p.files["in.txt"].bytes = "AB";
  EXPECT_EQ(run(p), 0);
  const std::string& out = p.files["out.ans"].bytes;
  // Opening 8 bytes, title 976, one step for the two characters 56, closing 12: 1052 in all.
  EXPECT_EQ(out.size(), 8u + 976u + 56u + 12u);
  EXPECT_EQ(p.stdout_file().bytes, "/usr/bin/marquil in.txt out.ans \r\n");
}

}  // namespace
}  // namespace marquil::test
