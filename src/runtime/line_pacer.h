// The pace of a serial line: 10 bit times a byte (a start bit, 8 data bits
// and a stop bit), so a line of 38400 baud sends 3840 bytes a second.
#pragma once

#include <cstddef>
#include <cstdint>

namespace marquil::rt {

// When bytes handed to a line of a given speed have all gone out. Times
// are nanoseconds on a clock that never goes back.
//
// The line keeps a running total of the bytes sent since it last started,
// and every deadline is computed from that total, so the small lateness of
// each wake-up does not add up: a late write is followed by a shorter wait.
// Only a line left idle for longer than `idle_limit` (the program was
// stopped with Ctrl-Z, or it waited for its input) starts a new count at
// the next write, so that what is written then is paced, not sent in one
// burst to catch up.
class LinePacer {
 public:
  static constexpr std::int64_t idle_limit = 50'000'000;  // 50 ms

  explicit LinePacer(std::uint32_t baud = 0) : baud_(baud) {}

  std::uint32_t baud() const { return baud_; }
  // A new speed, and a new count from the next write.
  void restart(std::uint32_t baud);
  // A new speed for the bytes from the next write on. What was handed over
  // before keeps its time, and the count goes on from when it has gone out,
  // so a change of speed adds no drift either. Speed 0 ends the count.
  void change_baud(std::uint32_t baud);
  // The bytes were handed over at `now`; returns the time by which they
  // have gone out (`now` itself at speed 0).
  std::int64_t send(std::int64_t now, std::size_t bytes);

 private:
  // The time that `bytes` take at this speed, rounded up to the nanosecond.
  std::int64_t duration(std::uint64_t bytes) const;

  std::uint32_t baud_;
  bool counting_ = false;
  std::int64_t origin_ = 0;   // when the first byte of the count was handed over
  std::uint64_t total_ = 0;   // bytes since then
  std::int64_t free_at_ = 0;  // when the line has sent them all
};

}  // namespace marquil::rt
