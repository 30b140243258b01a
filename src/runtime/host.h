// The seam between a program that plays files as they are and the system
// it runs on: files by name as byte streams, the standard streams, the
// clock, and the keyboard of the terminal it plays on. The real program
// hands in the system's host (runtime/posix/posix_host.h); tests hand in
// one of files in memory, so the whole run can be tested in-process.
//
// Names are the system's own ("-" is standard input or output); failures
// are as byte_io.h says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/byte_io.h"
#include "runtime/line_clock.h"

namespace marquil::rt {

// The terminal a playback is watched at, once it has been taken over.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool key_waiting() = 0;
  // Reads the waiting key, so that it goes no further.
  virtual void take_key() = 0;
  // What the terminal needs written at the end, also when a signal ends
  // the process, and when it is stopped (Ctrl-Z): the reset, and a line end
  // when the cursor is not at the start of a line.
  virtual void set_farewell(bool at_line_start) = 0;
  // The two texts of the farewell, for a stream that changes more than the
  // colours: the one for a cursor at the start of a line and the other.
  virtual void prepare_farewells(std::string_view at_line_start, std::string_view elsewhere) = 0;
  // Writes it now, for a normal end, and never again.
  virtual void say_farewell() = 0;
};

// The size of a terminal in character cells.
struct TerminalSize {
  unsigned columns = 0;
  unsigned rows = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  virtual ByteOutput& standard_output() = 0;
  virtual ByteOutput& standard_error() = 0;
  virtual bool output_is_terminal() = 0;
  virtual bool input_is_terminal() = 0;
  // True when the locale's character set is UTF-8.
  virtual bool utf8_locale() = 0;
  // The system's clock, to pace a playback by.
  virtual Clock& clock() = 0;
  // The output speed of the terminal on standard output, in bits a second;
  // 0 when it is no terminal.
  virtual std::uint32_t output_baud() = 0;
  // The size of the terminal on standard output; 0 by 0 when it is no
  // terminal, or does not say.
  virtual TerminalSize output_size() = 0;

  // Opens a file for reading, or standard input for "-". A directory is
  // refused with EISDIR. Once the keyboard is taken, a read that waits for
  // input (on a pipe or a terminal) gives way to a key with key_pressed.
  virtual Opened<ByteInput> open_input(const std::string& name) = 0;
  // Reads the input to its end into a temporary file, which goes away with
  // the stream returned: that file, ready to be read from its start, with a
  // size. For an input that has to be read more than once.
  virtual Opened<ByteInput> spool_input(ByteInput& input) = 0;
  // Creates or empties a file for writing, or takes standard output for "-"
  // and for any other name of the file standard output is (which is thus
  // never emptied).
  virtual Opened<ByteOutput> create_output(const std::string& name) = 0;
  // Opens an output that replaces the file of that name only once it is
  // whole (see AtomicOutput), for a recording: a file cut off by a failure
  // or a signal never takes the name, and the one there stays. "-" and a
  // name that is no regular file are written in place.
  virtual Opened<AtomicOutput> create_atomic_output(const std::string& name) = 0;
  // True when writing to `output` would write over the input `input`, or
  // feed it its own bytes: the two names are the same file, where that can
  // lose something (not a terminal, a null device or a socket). "-" is
  // standard output for the one, standard input for the other.
  virtual bool same_file(const std::string& output, const std::string& input) = 0;

  // Holds a line for standard error until the process ends, also when a
  // signal ends it: a playback clears the screen as it starts, so a line
  // written before would vanish.
  virtual void hold_note(const std::string& line) = 0;

  // Takes the terminal over for a playback, so that a key ends it; null
  // when there is none, or when standard output is not that terminal. Ctrl-C still ends the process as an interrupt
  // does (so that a shell loop stops too), with the terminal back as it
  // was. The terminal comes back when the host goes. Call once at most.
  virtual Keyboard* take_keyboard() = 0;
};

}  // namespace marquil::rt
