#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/baud_setting.h"
#include "runtime/console_device.h"
#include "support/fake_line.h"

namespace marquil::test {
namespace {

TEST(BaudSetting, StandardRatesAndZeroAreTheSetting) {
  const struct {
    const char* value;
    std::uint32_t baud;
  } cases[] = {
      {"50", 50},         {"110", 110},       {"300", 300},       {"1200", 1200},       {"2400", 2400},
      {"9600", 9600},     {"14400", 14400},   {"19200", 19200},   {"38400", 38400},     {"57600", 57600},
      {"115200", 115200}, {"256000", 256000}, {"921600", 921600}, {"4000000", 4000000}, {"0", 0},
      {"09600", 9600},    {"000", 0},
  };
  for (const auto& c : cases) {
    rt::BaudSetting s = rt::read_baud_setting(c.value, "marquil");
    ASSERT_TRUE(s.baud.has_value()) << c.value;
    EXPECT_EQ(*s.baud, c.baud) << c.value;
    EXPECT_EQ(s.note, "") << c.value;
  }
}

TEST(BaudSetting, UnsetOrEmptyIsNoSettingAndNoNote) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    rt::BaudSetting s = rt::read_baud_setting(value, "marquil");
    EXPECT_FALSE(s.baud.has_value());
    EXPECT_EQ(s.note, "");
  }
}

TEST(BaudSetting, AnyOtherWordIsIgnoredWithANoteThatShowsItSafely) {
  const struct {
    std::string value;
    std::string shown;
  } cases[] = {
      {"fast", "fast"},
      {"9601", "9601"},  // not a standard rate
      {"4000001", "4000001"},
      {"99999999999999999999", "99999999999999999999"},  // past 32 bits
      {"+9600", "+9600"},
      {"-1", "-1"},
      {" 9600", " 9600"},
      {"9600 ", "9600 "},
      {"9600baud", "9600baud"},
      {"0x2580", "0x2580"},
      {"96\x1b[2J", "96\\x1B[2J"},
      {"\t\r\n\x7f", "\\x09\\x0D\\x0A\\x7F"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // UTF-8 shows as it is
  };
  for (const auto& c : cases) {
    rt::BaudSetting s = rt::read_baud_setting(c.value.c_str(), "marqplay");
    EXPECT_FALSE(s.baud.has_value()) << c.shown;
    EXPECT_EQ(s.note, "marqplay: MARQUIL_BAUD='" + c.shown + "' is not a baud rate, so it is ignored\n");
  }
  EXPECT_EQ(rt::read_baud_setting("x", "mar\x1bquil").note.substr(0, 13), "mar\\x1Bquil: ");
}

// CON's pace on the test clock: a rate that is set holds whatever the
// terminal says, also after a stop in which stty changed it; without one,
// the terminal's speed holds, read again after the stop.
TEST(BaudSetting, PacesConInPlaceOfTheTerminal) {
  constexpr std::int64_t s = 1'000'000'000;
  const struct {
    const char* value;
    std::int64_t first, second;  // when 960 bytes, then 960 more after a stop, have gone out
  } cases[] = {
      {"9600", 1 * s, 2 * s}, {"1200", 8 * s, 16 * s}, {"0", 0, 0}, {nullptr, 4 * s, 5 * s},  // 2400 baud, then 9600
      {"fast", 4 * s, 5 * s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
    FakeLine line;
    line.speed = 2400;
    rt::ConsoleDevice con(line);
    con.attach(7, rt::read_baud_setting(c.value, "marquil").speed_or(line.speed_source()));
    const std::int64_t start = line.clock;
    con.wait_sent(960);
    EXPECT_EQ(line.clock - start, c.first);
    // Stopped for a minute; stty set the terminal to 9600 meanwhile.
    const std::int64_t stop = 60 * s;
    line.clock += stop;
    line.speed = 9600;
    ++line.resumed;
    con.wait_sent(960);
    EXPECT_EQ(line.clock - start - stop, c.second);
  }
}

}  // namespace
}  // namespace marquil::test
