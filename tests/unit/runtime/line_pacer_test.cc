#include <gtest/gtest.h>

#include <vector>

#include "runtime/line_pacer.h"

namespace marquil::rt {
namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t s = 1'000'000'000;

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

}  // namespace
}  // namespace marquil::rt
