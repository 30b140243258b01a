// Playing a stream at the pace of a serial line: converted for the
// terminal, written in slices of 10 ms of line time, each slice waited for
// until the line would have sent it, with a look for a key before each.
//
// The pace is the one the console device keeps: 10 bits a byte of the
// stream as it was recorded (before conversion), deadlines from a running
// total so that nothing drifts, and a fresh count after a stop (Ctrl-Z,
// then fg) or a wait for input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "player/convert.h"
#include "runtime/byte_io.h"
#include "runtime/console_device.h"
#include "runtime/display_state.h"

namespace marquil::player {

// The system's clock with the speed to play at: a given one, or with none
// given the output terminal's own, read again after every stop.
class PacedLine final : public rt::ConsoleLine {
 public:
  PacedLine(rt::ConsoleLine& system, std::optional<std::uint32_t> baud) : system_(system), baud_(baud) {}
  std::int64_t now() override { return system_.now(); }
  void sleep_until(std::int64_t deadline) override { system_.sleep_until(deadline); }
  std::uint32_t baud(int handle) override { return baud_ ? *baud_ : system_.baud(handle); }
  unsigned resumes() override { return system_.resumes(); }

 private:
  rt::ConsoleLine& system_;
  std::optional<std::uint32_t> baud_;
};

class Playback {
 public:
  enum class End { finished, key, failed };

  // `output_handle` is what the line's speed is read from (standard
  // output). `key_waiting` is asked before each slice. With `follow_lines`
  // the stream is followed for at_line_start().
  Playback(rt::ByteOutput& output, rt::ConsoleLine& line, int output_handle, std::function<bool()> key_waiting,
           bool follow_lines);

  // Plays the bytes; stops before a slice when a key is waiting, or at a
  // failed write (error() then says why).
  End play(std::string_view bytes, Converter& converter);
  int error() const { return error_; }
  bool at_line_start() const { return lines_.at_line_start(); }
  // Called whenever at_line_start() changes.
  void on_line_start_change(std::function<void(bool)> call) { line_start_changed_ = std::move(call); }
  // The slice for a speed: 10 ms of line time, one byte at least; at speed
  // 0, all there is.
  static std::size_t slice_size(std::uint32_t baud);

 private:
  rt::ByteOutput& output_;
  rt::ConsoleLine& line_;
  int handle_;
  rt::ConsoleDevice pace_;
  std::function<bool()> key_waiting_;
  bool follow_lines_;
  rt::DisplayState lines_;
  std::function<void(bool)> line_start_changed_;
  std::vector<char> converted_;
  int error_ = 0;
};

}  // namespace marquil::player
