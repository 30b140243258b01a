// The seam between the program and the system it runs on: files and
// devices, the local terminal, the clock, the command line and the end of the
// process. The real binary installs a PosixPlatform; tests install an
// in-memory one, so every routine of the program can run without a terminal.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marquil::rt {

// What an opening gives: a handle, or the I/O result that explains why not.
struct OpenResult {
  int handle = -1;
  std::uint16_t result = 0;  // 0 when the opening succeeded
  bool device = false;       // true for anything that is not a disk file
  // The system's null device (by any name on Linux, as NUL on Windows):
  // it takes every byte and never fails, so the stream drops what it is
  // given and makes no write call at all.
  bool discards = false;
};

struct ReadResult {
  std::size_t count = 0;
  std::uint16_t result = 0;
};

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The empty name is standard input for reading, standard output for
  // writing; on Linux "-" is too. Any other name is a device name or a path.
  virtual OpenResult open_read(std::string_view name) = 0;
  virtual OpenResult open_write(std::string_view name) = 0;
  // Reads what is there, up to size bytes; a count of 0 is the end.
  virtual ReadResult read(int handle, char* buffer, std::size_t size) = 0;
  // Writes all of it in one call where the system allows; 0 or an I/O result.
  virtual std::uint16_t write(int handle, const char* data, std::size_t size) = 0;
  virtual std::uint16_t close(int handle) = 0;

  // Room on the disk. The bytes left to read from the regular file open on
  // this handle; nothing for anything else, whose size is not known.
  virtual std::optional<std::uint64_t> regular_file_left(int /*handle*/) { return std::nullopt; }
  // Asks for room on the disk for this many more bytes to come to the file
  // open for writing on this handle; the platform may set it aside a part
  // at a time, ahead of the writes. A hint only: a refusal changes nothing,
  // and what is not used is given back at the close or on the way out of
  // the process.
  virtual void reserve(int /*handle*/, std::uint64_t /*bytes*/) {}

  // The screen stream: where the runtime's own standard output goes.
  virtual OpenResult open_screen() = 0;
  // Set-up clears the local screen once both files are open; from there on
  // the keyboard is the program's and the key test may find keys. A
  // platform may leave screen and keyboard to another program instead (on
  // Linux, when the stream is fed through standard output to a reader).
  virtual void clear_screen() = 0;
  // True when bytes written to the handle reach a terminal that shows
  // UTF-8, where a code page 437 byte from 128 up shows only as its glyph.
  virtual bool is_utf8_terminal(int handle) = 0;
  // True when a key is waiting at the local keyboard; takes nothing. It
  // runs at every step, so the platform is asked only while its input flag
  // is up: a step in which nothing has arrived costs no call at all.
  bool key_waiting() { return *input_flag_ != 0 && poll_key(); }
  // The input flag itself, for a loop that runs many steps: a copy of this
  // pointer in a local stays in a register, where input_flag_ would be
  // loaded again after every byte the loop stores. While the flag is down,
  // key_waiting() is false.
  const volatile sig_atomic_t* input_flag() const { return input_flag_; }

  virtual TimeOfDay time_of_day() = 0;
  // Word 0 of the command line, and the words the user typed after it.
  virtual std::string program_path() = 0;
  virtual std::string command_line() = 0;
  // The arguments after the program's path one by one, where the system
  // hands them over so (Linux does; command_line() is then they, joined
  // with spaces). Empty where the system gives the line alone. Kept by the
  // platform for the whole run, so that a long command line is held once.
  virtual const std::vector<std::string>& arguments() const = 0;

  // Where a code address lies in the program's image: the runtime error's
  // location.
  virtual std::uintptr_t code_offset(const void* address) = 0;
  // Bytes written straight to standard output, past every stream.
  virtual void write_standard_output(std::string_view bytes) = 0;
  // Bytes written straight to standard error, for a message of the
  // program's own that no stream of its carries.
  virtual void write_standard_error(std::string_view bytes) = 0;
  // Ends the process; the real one puts the terminal back first.
  [[noreturn]] virtual void exit_process(int code) = 0;

 protected:
  // The key test proper, made while the input flag is up.
  virtual bool poll_key() = 0;
  // Raised when input may have reached the keyboard; only poll_key lowers
  // it. Left as it is, it is always up and every key test asks.
  const volatile sig_atomic_t* input_flag_ = &always_up;

 private:
  static const volatile sig_atomic_t always_up;
};

// The platform in force. Set once at start, before anything else runs.
Platform& platform();
void install_platform(Platform& p);

}  // namespace marquil::rt
