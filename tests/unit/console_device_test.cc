#include "runtime/console_device.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace marquil::rt {
namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t s = 1'000'000'000;

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

// A line whose clock moves only when the device sleeps, or when a test
// moves it.
class FakeLine final : public ConsoleLine {
 public:
  std::int64_t clock = 5 * s;
  std::uint32_t speed = 38400;
  unsigned resumed = 0;
  std::vector<std::int64_t> sleeps;

  std::int64_t now() override { return clock; }
  void sleep_until(std::int64_t deadline) override {
    sleeps.push_back(deadline);
    if (deadline > clock) clock = deadline;
  }
  std::uint32_t baud(int) override { return speed; }
  unsigned resumes() override { return resumed; }
};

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
  EXPECT_EQ(con.translate("\x1b[1;19H\xdb\xdb" "A"), "\x1b[1;19H\xe2\x96\x88\xe2\x96\x88" "A");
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
  const char* big = con.translate(std::string(1000, '\xdb')).data();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(con.translate(std::string(10 + i, '\xdb')).data(), big);
}

TEST(BaudRate, SpeedCodesGiveBitsPerSecond) {
  struct Case {
    speed_t code;
    std::uint32_t baud;
  } cases[] = {{B0, 0}, {B50, 50}, {B1200, 1200}, {B9600, 9600}, {B38400, 38400}, {B115200, 115200},
               {B4000000, 4000000}, {static_cast<speed_t>(0xFFFF), 0}};
  for (const Case& c : cases) EXPECT_EQ(baud_rate(c.code), c.baud) << c.code;
}

// Deadlines for a sequence of writes, each made at the time given.
TEST(LinePacer, DeadlinesFollowTheRunningTotal) {
  struct Write {
    std::int64_t at;
    std::size_t bytes;
    std::int64_t done;
  };
  struct Case {
    std::uint32_t baud;
    std::vector<Write> writes;
  } cases[] = {
      // 3840 bytes a second; a step and a pacing unit, each started when the
      // last one is out.
      {38400, {{0, 3840, 1 * s}, {1 * s, 22, 1 * s + 5'729'167}, {1 * s + 5'729'167, 2, 1 * s + 6'250'000}}},
      // 22 bytes are 183.33 ms, rounded up; the next two bring the total to
      // exactly 0.2 s: the rounding does not add up.
      {1200, {{0, 22, 183'333'334}, {183'333'334, 2, 200 * ms}}},
      // A write made before the line is free queues behind what it holds.
      {9600, {{0, 96, 100 * ms}, {10 * ms, 96, 200 * ms}}},
      // Late by less than the idle limit: the line catches up.
      {9600, {{0, 960, 1 * s}, {1 * s + 40 * ms, 960, 2 * s}}},
      // Idle for longer (a stop, a slow input): a new count from now.
      {9600, {{0, 960, 1 * s}, {4 * s, 960, 5 * s}}},
      // Speed 0: no waiting at all.
      {0, {{0, 100000, 0}, {7, 1, 7}}},
  };
  for (const Case& c : cases) {
    LinePacer pacer(c.baud);
    for (const Write& w : c.writes) EXPECT_EQ(pacer.send(w.at, w.bytes), w.done) << c.baud << " baud, at " << w.at;
  }
}

TEST(LinePacer, ManyLateWakeUpsDoNotDrift) {
  // 1000 pacing units, each written 100 us after the last one's deadline:
  // the end is still exactly where 2000 bytes put it.
  LinePacer pacer(38400);
  std::int64_t done = 0;
  for (int i = 0; i < 1000; ++i) done = pacer.send(i == 0 ? 0 : done + 100'000, 2);
  EXPECT_EQ(done, 2000 * 10 * s / 38400 + 1);  // 520.833334 ms, rounded up
}

TEST(LinePacer, LongRunsDoNotOverflow) {
  LinePacer pacer(4000000);
  EXPECT_EQ(pacer.send(0, 1'000'000'000'000), 2'500'000 * s);
  pacer.restart(50);
  EXPECT_EQ(pacer.send(0, 5'000'000'000), 1'000'000'000 * s);
}

TEST(ConsoleDevice, WaitsUntilEachWriteHasGoneOut) {
  FakeLine line;
  line.speed = 1200;
  ConsoleDevice con(line);
  con.attach(7);
  std::int64_t start = line.clock;
  std::size_t total = 0;
  for (std::size_t n : {8u, 976u, 56u, 2u, 2u, 56u, 12u}) {
    con.wait_sent(n);
    total += n;
    // Never sooner than the bytes so far take at 1200 baud.
    EXPECT_GE(line.clock - start, static_cast<std::int64_t>(total) * 10 * s / 1200);
  }
  EXPECT_EQ(line.sleeps.size(), 7u);
  EXPECT_EQ(line.clock - start, 1112 * s / 120 + 1);
}

TEST(ConsoleDevice, NoWaitAtSpeedZeroOrOnceDetached) {
  FakeLine line;
  line.speed = 0;
  ConsoleDevice con(line);
  con.attach(7);
  con.wait_sent(1000);
  line.speed = 9600;
  con.attach(7);
  EXPECT_TRUE(con.owns(7));
  con.detach();
  EXPECT_FALSE(con.owns(7));
  con.wait_sent(1000);
  EXPECT_TRUE(line.sleeps.empty());
}

TEST(ConsoleDevice, AfterAResumeTheSpeedIsReadAgainAndNothingBursts) {
  FakeLine line;
  line.speed = 1200;
  ConsoleDevice con(line);
  con.attach(7);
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
