// Playing a stream at the pace of a serial line: converted for the
// terminal, or through the model of the PC's screen (pc_screen.h), written
// in slices of 1/60 s of line time, as often as a display shows a new
// frame, each slice waited for until the line would have sent it, with a
// look for a key before each. Where one byte takes longer than that (below
// 600 baud), the wait looks for a key every 17 ms too, so that a key takes
// effect within 17 ms at any speed.
//
// The pace is a line clock's, as CON's is in MARQUIL: 10 bits a byte of
// the stream as it was recorded (before conversion), deadlines from a
// running total so that nothing drifts, and a fresh count after a stop
// (Ctrl-Z, then fg) or a wait for input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/screen/pc_screen.h"
#include "player/source/convert.h"
#include "runtime/byte_io.h"
#include "runtime/display_state.h"
#include "runtime/line_clock.h"

namespace marquil::player {

class Playback {
 public:
  enum class End { finished, key, failed };

  // `clock` paces the slices, at its speed. `key_waiting` is asked before
  // each slice. With `follow_lines` (a playback on the terminal) the
  // stream is followed for at_line_start() and for its colours: after a
  // stop, in which the shell has had the terminal in its default colours,
  // the stream's are written again before its next byte.
  Playback(rt::ByteOutput& output, rt::LineClock& clock, std::function<bool()> key_waiting, bool follow_lines);

  // Plays the bytes; stops before a slice when a key is waiting, or at a
  // failed write (error() then says why).
  End play(std::string_view bytes, Converter& converter);
  // The same through the PC's screen, which at_line_start() then follows.
  // A speed code in the stream changes the pace from the byte after it
  // on: the owner of the clock is told the new speed (0: no waiting), and
  // the clock is asked for it at once.
  End play(std::string_view bytes, PcScreen& screen);
  void on_speed_code(std::function<void(std::uint32_t)> call) { speed_code_ = std::move(call); }
  // Writes bytes that are no part of the stream (the screen's set-up and
  // farewell): at once, with no wait. 0 or the failure of the write.
  int send(std::string_view bytes);
  int error() const { return error_; }
  bool at_line_start() const { return screen_ ? screen_->at_line_start() : lines_.at_line_start(); }
  // Called whenever at_line_start() changes.
  void on_line_start_change(std::function<void(bool)> call) { line_start_changed_ = std::move(call); }
  // The slice for a speed: 1/60 s of line time, one byte at least; at
  // speed 0, all there is.
  static std::size_t slice_size(std::uint32_t baud);
  // The longest the playback sleeps without a look for a key: a little
  // over a slice, so that the wait for one slice is one sleep.
  static constexpr std::int64_t longest_nap = 17'000'000;

 private:
  struct Step {
    std::size_t used;  // of the part
    std::optional<std::uint32_t> speed;
    std::string_view out;  // the terminal's bytes for them
  };
  // The loop of both: `translate` gives the Step of a part of the stream.
  template <typename Translate>
  End play_through(std::string_view bytes, Translate translate);
  // After a stop: what the terminal needs again before the stream goes on.
  int catch_up();

  rt::ByteOutput& output_;
  rt::LineClock& clock_;
  std::function<bool()> key_waiting_;
  bool follow_lines_;
  rt::DisplayState lines_;
  unsigned resumes_seen_;
  std::function<void(bool)> line_start_changed_;
  std::function<void(std::uint32_t)> speed_code_;
  PcScreen* screen_ = nullptr;  // the screen played through last
  std::vector<char> converted_;
  std::string screened_;
  int error_ = 0;
};

}  // namespace marquil::player
