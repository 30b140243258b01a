// Pacing by bytes on the system's clock: after each write, a wait until a
// line of the owner's speed would have sent what was written.
//
// The deadlines come from a LinePacer: absolute, from a running total, so
// that late wake-ups do not add up. After a stop (Ctrl-Z, then fg) the
// count starts afresh, so that nothing is sent in one burst to catch up,
// and the speed is asked for again, since it may have changed meanwhile.
// The clock knows nothing of where the speed comes from: its owner gives a
// function that says it (a terminal's setting, a fixed rate, a setting of
// the user's, a rate the stream itself has chosen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "runtime/line_pacer.h"

namespace marquil::rt {

// What a line clock needs from the system; tests supply their own.
class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds on a clock that never goes back.
  virtual std::int64_t now() = 0;
  // Returns once the clock has reached the deadline.
  virtual void sleep_until(std::int64_t deadline) = 0;
  // How many times the process has been resumed after a stop.
  virtual unsigned resumes() = 0;
};

class LineClock {
 public:
  // The line's speed in bits a second; 0 is no waiting.
  using Speed = std::function<std::uint32_t()>;

  explicit LineClock(Clock& clock) : clock_(clock) {}
  LineClock(const LineClock&) = delete;
  LineClock& operator=(const LineClock&) = delete;

  // A new count from the next write, at the speed `speed` gives now; it is
  // asked again after every stop. Until the first start nothing waits.
  void start(Speed speed);
  // The owner's speed has changed between two writes: it is asked now, and
  // the bytes from the next write on go at it, after those written before.
  void speed_changed();
  std::uint32_t baud() const { return pacer_.baud(); }
  // How many times the process has been resumed after a stop, so far.
  unsigned resumes() const { return clock_.resumes(); }

  // Call after `bytes` have been written: waits until the line would have
  // sent them.
  void wait_sent(std::size_t bytes);
  // The same in naps of at most `nap` nanoseconds, after each of which
  // `stop` is asked: true ends the wait there, and the result is false.
  bool wait_sent(std::size_t bytes, std::int64_t nap, const std::function<bool()>& stop);

 private:
  std::uint32_t asked() const { return speed_ ? speed_() : 0; }

  Clock& clock_;
  Speed speed_;
  unsigned resumes_seen_ = 0;
  LinePacer pacer_;
};

}  // namespace marquil::rt
