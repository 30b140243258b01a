#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "support/vt_screen.h"

namespace marquil::test {
namespace {

TEST(TitleScreen, StandardTitleShowsTheCopyrightLine) {
  FakePlatform p;
  p.line = "in.txt out.ans";
  p.files["in.txt"];
  ASSERT_EQ(run(p), 0);
  VtScreen vt;
  vt.feed(p.files["out.ans"].bytes);
  EXPECT_EQ(vt.text(5, 16, 62), "Copyright 1992 Zandervin.  All rights reserved.");
}

}  // namespace
}  // namespace marquil::test
