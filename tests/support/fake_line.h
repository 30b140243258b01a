// A line whose clock moves only when something sleeps on it, or when a
// test moves it, and whose speed a test sets.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/line_clock.h"

namespace marquil::test {

class FakeLine final : public rt::Clock {
 public:
  std::int64_t clock = 5'000'000'000;
  std::uint32_t speed = 38400;
  unsigned resumed = 0;
  std::int64_t lateness = 0;  // every sleep wakes this much past its deadline
  std::vector<std::int64_t> sleeps;

  std::int64_t now() override { return clock; }
  void sleep_until(std::int64_t deadline) override {
    sleeps.push_back(deadline);
    if (deadline > clock) clock = deadline + lateness;
  }
  unsigned resumes() override { return resumed; }
  // The speed as set at the time it is asked.
  rt::LineClock::Speed speed_source() {
    return [this] { return speed; };
  }
};

}  // namespace marquil::test
