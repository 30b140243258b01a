#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/line_clock.h"
#include "support/fake_line.h"

namespace marquil::rt {
namespace {

using test::FakeLine;

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t s = 1'000'000'000;

// A speed that changes between two writes holds for the bytes after the
// change; those before keep their time, and the count goes on from there.
TEST(LineClock, ASpeedChangedBetweenWritesCountsOnFromWhatWasSent) {
  struct Write {
    std::int64_t idle;    // the clock moves this much before the write
    std::uint32_t speed;  // the owner's speed, changed before the write when it differs
    std::size_t bytes;
    std::int64_t done;  // when the write has gone out, from the start
  };
  struct Case {
    const char* what;
    std::vector<Write> writes;
  } cases[] = {
      {"slower, then faster",
       {{0, 9600, 960, 1 * s}, {0, 1200, 120, 2 * s}, {0, 38400, 3840, 3 * s}, {0, 38400, 3840, 4 * s}}},
      // 22 bytes at 1200 baud are 183.33 ms, rounded up once; the next
      // speed counts from there.
      {"from a time rounded up", {{0, 1200, 22, 183'333'334}, {0, 2400, 24, 283'333'334}}},
      // Late by less than the idle limit, the line catches up at the new
      // speed; later than that, it counts afresh.
      {"a little late", {{0, 9600, 960, 1 * s}, {40 * ms, 4800, 480, 2 * s}}},
      {"idle", {{0, 9600, 960, 1 * s}, {3 * s, 4800, 480, 5 * s}}},
      // No limit for a while, then a limit again: a new count from that
      // write.
      {"through no limit", {{0, 9600, 960, 1 * s}, {0, 0, 100000, 1 * s}, {10 * ms, 9600, 960, 2 * s + 10 * ms}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLine line;
    const std::int64_t start = line.clock;
    line.speed = c.writes.front().speed;
    LineClock clock(line);
    clock.start(line.speed_source());
    for (const Write& w : c.writes) {
      line.clock += w.idle;
      if (w.speed != line.speed) {
        line.speed = w.speed;
        clock.speed_changed();
      }
      EXPECT_EQ(clock.baud(), w.speed);
      clock.wait_sent(w.bytes);
      EXPECT_EQ(line.clock - start, w.done) << w.bytes << " bytes at " << w.speed;
    }
  }
}

// The speed is the owner's: asked at the start and after each stop, and
// only then.
TEST(LineClock, TheSpeedIsAskedAtTheStartAndAfterEachStop) {
  FakeLine line;
  LineClock clock(line);
  clock.wait_sent(1000);  // not started: no waiting
  EXPECT_TRUE(line.sleeps.empty());

  int asked = 0;
  std::uint32_t speed = 1200;
  clock.start([&] {
    ++asked;
    return speed;
  });
  clock.wait_sent(120);
  speed = 9600;  // not asked until a stop
  clock.wait_sent(120);
  EXPECT_EQ(line.clock, 7 * s);
  EXPECT_EQ(asked, 1);
  // Stopped for a moment, shorter than the idle limit: still a new count
  // at the speed asked again.
  line.clock += 10 * ms;
  ++line.resumed;
  clock.wait_sent(960);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(line.clock, 8 * s + 10 * ms);
}

}  // namespace
}  // namespace marquil::rt
