/*
 * Checks that termios speed codes, whose values need not equal their rates, become bits per
 * second, and that a code matching no rate gives 0, just as B0 does.
 */
#include <gtest/gtest.h>

#include "runtime/posix/system_line.h"

namespace marquil::rt {
namespace {

TEST(BaudRate, SpeedCodesGiveBitsPerSecond) {
  struct Case {
    speed_t code;
    std::uint32_t baud;
  } cases[] = {{B0, 0},         {B50, 50},         {B1200, 1200},       {B9600, 9600},
               {B38400, 38400}, {B115200, 115200}, {B4000000, 4000000}, {static_cast<speed_t>(0xFFFF), 0}};
  for (const Case& c : cases) EXPECT_EQ(baud_rate(c.code), c.baud) << c.code;
}

}  // namespace
}  // namespace marquil::rt
