/*
 * Drives a console device over a fake line, so that waiting shows as movement of the fake clock
 * and as entries in its list of sleeps, not as real time. The glyph tests never attach the device:
 * they only compare translated bytes. The pacing tests attach it with the line's own speed source,
 * then check where wait_sent leaves the clock, counting ten bits a byte.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/console_device.h"
#include "support/fake_line.h"

namespace marquil::rt {
namespace {

constexpr std::int64_t s = 1'000'000'000;

// Takes ints so that a value such as 0xE2 can stand in braces; where char is signed, a list of
// char would reject it as narrowing.
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

using test::FakeLine;

TEST(ConsoleGlyphs, UpperHalfBecomesUtf8AndLowerHalfPassesAsItIs) {
  FakeLine line;
  ConsoleDevice con(line);
  con.set_utf8(true);
  struct Case {
    int byte;
    std::string utf8;
  } cases[] = {
      {219, bytes({0xE2, 0x96, 0x88})},  // U+2588 full block
      {225, bytes({0xC3, 0x9F})},        // U+00DF
      {128, bytes({0xC3, 0x87})},        // U+00C7
      {255, bytes({0xC2, 0xA0})},        // U+00A0
      {176, bytes({0xE2, 0x96, 0x91})},  // U+2591
  };
  for (const Case& c : cases) EXPECT_EQ(con.translate(bytes({c.byte})), c.utf8) << c.byte;

  std::string lower;
  for (int b = 0; b < 128; ++b) lower += static_cast<char>(b);
  EXPECT_EQ(con.translate(lower), lower);

  // One group in, one group out, in order.
  // The letter after the blocks is a separate literal: "\xdbA" would be one
  // hexadecimal escape.
  const std::string blocks_then_a = std::string("\x1b[1;19H\xdb\xdb") + "A";
  EXPECT_EQ(con.translate(blocks_then_a), std::string("\x1b[1;19H\xe2\x96\x88\xe2\x96\x88") + "A");
}

TEST(ConsoleGlyphs, WithoutUtf8EveryByteGoesAsItIs) {
  FakeLine line;
  ConsoleDevice con(line);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(con.translate(all), all);
}

TEST(ConsoleGlyphs, ScratchBufferIsReusedOnceGrown) {
  FakeLine line;
  ConsoleDevice con(line);
  con.set_utf8(true);
  // A thousand blocks become 3000 bytes. The later texts of 10 to 12 blocks need 36 at most, so
  // the same address shows that the grown buffer was kept.
  const char* big = con.translate(std::string(1000, '\xdb')).data();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(con.translate(std::string(10 + i, '\xdb')).data(), big);
}

TEST(ConsoleDevice, WaitsUntilEachWriteHasGoneOut) {
  FakeLine line;
  line.speed = 1200;
  ConsoleDevice con(line);
  con.attach(7, line.speed_source());
  std::int64_t start = line.clock;
  std::size_t total = 0;
  for (std::size_t n : {8u, 976u, 56u, 2u, 2u, 56u, 12u}) {
    con.wait_sent(n);
    total += n;
    // Never sooner than the bytes so far take at 1200 baud.
    EXPECT_GE(line.clock - start, static_cast<std::int64_t>(total) * 10 * s / 1200);
  }
  EXPECT_EQ(line.sleeps.size(), 7u);
  // The seven writes make 1112 bytes, 9.266... s at 120 bytes a second. Integer division drops the
  // fraction and the 1 rounds it up once; rounding each write by itself would end 2 ns later.
  EXPECT_EQ(line.clock - start, 1112 * s / 120 + 1);
}

TEST(ConsoleDevice, NoWaitAtSpeedZeroOrOnceDetached) {
  FakeLine line;
  line.speed = 0;
  ConsoleDevice con(line);
  con.attach(7, line.speed_source());
  con.wait_sent(1000);
  line.speed = 9600;
  con.attach(7, line.speed_source());
  EXPECT_TRUE(con.owns(7));
  con.detach();
  EXPECT_FALSE(con.owns(7));
  // At 9600 baud these bytes would take over a second, so it is the detach, not speed 0, that
  // keeps this call from sleeping.
  con.wait_sent(1000);
  EXPECT_TRUE(line.sleeps.empty());
}

TEST(ConsoleDevice, AfterAResumeTheSpeedIsReadAgainAndNothingBursts) {
  FakeLine line;
  line.speed = 1200;
  ConsoleDevice con(line);
  con.attach(7, line.speed_source());
  con.wait_sent(120);
  EXPECT_EQ(line.clock, 6 * s);
  // Stopped for ten seconds; stty set the terminal to 9600 meanwhile.
  line.clock += 10 * s;
  line.speed = 9600;
  ++line.resumed;
  con.wait_sent(960);
  EXPECT_EQ(line.clock, 17 * s);
}

}  // namespace
}  // namespace marquil::rt
