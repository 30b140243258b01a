// The line's speed, for every mode, from -b, MARQUIL_BAUD and the
// terminal's own speed; and the speed codes, which change the pace only
// where the line has one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "player/line_speed.h"

namespace marquil::player {
namespace {

constexpr auto none = std::nullopt;

TEST(LineSpeed, EachModeSettlesItFromTheOptionTheSettingAndTheTerminal) {
  struct Case {
    LineMode mode;
    std::optional<std::uint32_t> option, setting;
    std::uint32_t terminal;    // the terminal's speed, where it is asked
    std::uint32_t line;        // the speed in force before a speed code
    std::uint32_t after_code;  // after a code for 2400 baud
  };
  const Case cases[] = {
      // At a terminal: its speed, unless one is given; 0 is no waiting,
      // and then a code changes nothing.
      {LineMode::terminal, none, none, 9600, 9600, 2400},
      {LineMode::terminal, none, none, 0, 0, 0},
      {LineMode::terminal, 19200, none, 9600, 19200, 2400},
      {LineMode::terminal, none, 1200, 9600, 1200, 2400},
      {LineMode::terminal, 19200, 1200, 9600, 19200, 2400},
      {LineMode::terminal, 0, none, 9600, 0, 0},
      {LineMode::terminal, none, 0, 9600, 0, 0},
      {LineMode::terminal, 0, 1200, 9600, 0, 0},
      // To a file or a pipe: no waiting, unless a speed is given.
      {LineMode::stream, none, none, 9600, 0, 0},
      {LineMode::stream, 19200, none, 9600, 19200, 2400},
      {LineMode::stream, none, 1200, 9600, 1200, 2400},
      {LineMode::stream, 0, 1200, 9600, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " -b " + (c.option ? std::to_string(*c.option) : "-") +
                 " MARQUIL_BAUD " + (c.setting ? std::to_string(*c.setting) : "-"));
    const LineSpeed speed(c.mode, c.option, c.setting);
    int asked = 0;
    auto terminal = [&] {
      ++asked;
      return c.terminal;
    };
    EXPECT_EQ(speed.in_force(none, terminal), c.line);
    EXPECT_EQ(speed.in_force(2400, terminal), c.after_code);
    // The terminal is asked only where its speed is the line's.
    EXPECT_EQ(asked > 0, c.mode == LineMode::terminal && !c.option && !c.setting);
  }
}

// A recording waits for nothing: it is timed at the speed given, else at
// its default, -b 0 included, and wherever it is made; its speed codes
// always set its times.
TEST(LineSpeed, ARecordingIsTimedAtTheSpeedGivenElseAtItsDefault) {
  struct Case {
    std::optional<std::uint32_t> option, setting;
    std::uint32_t line;
  };
  const Case cases[] = {
      {none, none, 38400}, {9600, none, 9600}, {none, 2400, 2400}, {9600, 2400, 9600},
      {0, none, 38400},    {none, 0, 38400},   {0, 2400, 38400},
  };
  for (LineMode mode : {LineMode::cast, LineMode::page, LineMode::picture}) {
    for (const Case& c : cases) {
      const LineSpeed speed(mode, c.option, c.setting);
      ASSERT_TRUE(speed.own());
      EXPECT_EQ(*speed.own(), c.line);
      EXPECT_EQ(speed.in_force(1200, [] { return 0u; }), 1200u);
    }
  }
  EXPECT_EQ(LineSpeed::recording_default, 38400u);
}

}  // namespace
}  // namespace marquil::player
