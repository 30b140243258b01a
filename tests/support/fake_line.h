// A line whose clock moves only when something sleeps on it, or when a
// test moves it.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/console_device.h"

namespace marquil::test {

class FakeLine final : public rt::ConsoleLine {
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
  std::uint32_t baud(int) override { return speed; }
  unsigned resumes() override { return resumed; }
};

}  // namespace marquil::test
