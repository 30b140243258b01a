// marqplay's run: every file in turn, played, listed or recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "player/options.h"
#include "runtime/byte_io.h"
#include "runtime/line_clock.h"

namespace marquil::player {

// The terminal a playback is watched at, once it has been taken over.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool key_waiting() = 0;
  // Reads the waiting key, so that it goes no further.
  virtual void take_key() = 0;
  // The descriptor that input arrives at, for a read that waits on a pipe.
  virtual int fd() = 0;
  // What the terminal needs written at the end, also when a signal ends
  // the process: the reset, and a line end when the cursor is not at the
  // start of a line.
  virtual void set_farewell(bool at_line_start) = 0;
  // Writes it now, for a normal end, and never again.
  virtual void say_farewell() = 0;
};

struct PlayerIo {
  rt::Clock& clock;
  std::function<std::uint32_t()> output_baud;  // the speed of the terminal on standard output
  rt::ByteOutput& out;                         // standard output
  rt::ByteOutput& err;                         // standard error
  bool output_is_terminal = false;
  bool utf8_locale = false;
  Keyboard* keyboard = nullptr;  // none: no key ends the playback
};

// Returns the exit status: 0, or 1 when a file could not be played.
int run_player(const Options& options, PlayerIo& io);

}  // namespace marquil::player
