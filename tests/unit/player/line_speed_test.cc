// The line's speed: one meaning of "not given" and of 0 in every mode.
#include <gtest/gtest.h>

#include "player/line_speed.h"

namespace marquil::player {
namespace {

TEST(LineSpeed, GivenElseTheTerminalsElseNoWaiting) {
  struct Case {
    std::optional<std::uint32_t> given;
    bool terminal;
    std::optional<std::uint32_t> speed;
  } cases[] = {
      {std::nullopt, true, std::nullopt},  // the terminal's, asked again
      {std::nullopt, false, 0},           {0, true, 0}, {0, false, 0}, {2400, true, 2400}, {2400, false, 2400},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line_speed(c.given, c.terminal), c.speed) << c.given.value_or(99) << " " << c.terminal;
  }
  EXPECT_EQ(recorded_speed(0), 38400u);
  EXPECT_EQ(recorded_speed(300), 300u);
}

}  // namespace
}  // namespace marquil::player
