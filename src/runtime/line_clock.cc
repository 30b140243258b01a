/*
 * Turns byte counts into waits: the pacer gives an absolute deadline, the clock sleeps until it,
 * and a changed resume count restarts the pacer first.
 */
#include "runtime/line_clock.h"

#include <limits>
#include <utility>

namespace marquil::rt {

void LineClock::start(Speed speed) {
  speed_ = std::move(speed);
  resumes_seen_ = clock_.resumes();
  pacer_.restart(asked());
}

void LineClock::speed_changed() { pacer_.change_baud(asked()); }

void LineClock::wait_sent(std::size_t bytes) {
  wait_sent(bytes, std::numeric_limits<std::int64_t>::max(), [] { return false; });
}

bool LineClock::wait_sent(std::size_t bytes, std::int64_t nap, const std::function<bool()>& stop) {
  unsigned resumes = clock_.resumes();
  if (resumes != resumes_seen_) {
    resumes_seen_ = resumes;
    pacer_.restart(asked());
  }
  if (pacer_.baud() == 0) return true;
  const std::int64_t deadline = pacer_.send(clock_.now(), bytes);
  for (std::int64_t now = clock_.now();; now = clock_.now()) {
    // Comparing the time left keeps now + nap from overflowing at the largest nap. With 10 ns left
    // and naps of 4, wakes fall at 4, 8 and 10, and stop is not asked after the last.
    const std::int64_t wake = deadline - now > nap ? now + nap : deadline;
    clock_.sleep_until(wake);
    if (wake == deadline) return true;
    if (stop()) return false;
  }
}

}  // namespace marquil::rt
