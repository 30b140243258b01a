#include "runtime/line_clock.h"

#include <utility>

namespace marquil::rt {

void LineClock::start(Speed speed) {
  speed_ = std::move(speed);
  resumes_seen_ = clock_.resumes();
  pacer_.restart(asked());
}

void LineClock::speed_changed() { pacer_.change_baud(asked()); }

void LineClock::wait_sent(std::size_t bytes) {
  unsigned resumes = clock_.resumes();
  if (resumes != resumes_seen_) {
    resumes_seen_ = resumes;
    pacer_.restart(asked());
  }
  if (pacer_.baud() == 0) return;
  clock_.sleep_until(pacer_.send(clock_.now(), bytes));
}

}  // namespace marquil::rt
