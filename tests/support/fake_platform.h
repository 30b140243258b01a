// An in-memory platform: named files and devices, a standard input and
// output, a screen, a keyboard that can be told when a key arrives, and an
// end of process that throws instead of leaving.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform.h"

namespace marquil::test {

struct FakeFile {
  std::string bytes;
  bool device = false;
  bool discards = false;               // opened for writing, it is the null device
  std::vector<std::string> writes;     // one entry per write call, in order
  std::uint16_t open_result = 0;       // nonzero: opening fails with it
  std::size_t write_limit = SIZE_MAX;  // a write that goes past this many bytes fails
  std::uint16_t write_result = 101;    // with this result
  std::uint16_t read_result = 0;       // nonzero: reads fail with it,
  std::size_t read_limit = 0;          // once this many bytes have been read
  // The reads give at most these many bytes in turn, over and over, as a
  // pipe gives what has come; empty: as many as asked for.
  std::vector<std::size_t> read_sizes;
  std::uint16_t close_result = 0;       // nonzero: closing fails with it
  std::vector<std::uint64_t> reserved;  // the room asked for on the disk, in order
};

struct ProcessExit {
  int code;
};

class FakePlatform final : public rt::Platform {
 public:
  FakePlatform();

  // Named files; "" stands for nothing: standard input and output are
  // stdin_file() and stdout_file().
  std::map<std::string, FakeFile> files;
  FakeFile& stdin_file() { return files["<stdin>"]; }
  FakeFile& stdout_file() { return files["<stdout>"]; }
  FakeFile screen;
  bool stdin_open = true, stdout_open = true;
  // Standard output is a terminal that shows UTF-8.
  bool stdout_utf8_terminal = false;

  std::string path = "/usr/bin/marquil";
  std::string line;
  // The arguments one by one, as Linux gives them; left empty, the system
  // gives the line alone. A test that sets them sets `line` to their join.
  std::vector<std::string> args;
  rt::TimeOfDay time{12, 34, 56, 78};

  // The key test becomes true from this test on (counted from 1); 0 never.
  int key_at_test = 0;
  int key_tests = 0;
  int screen_clears = 0;
  std::string direct_output;  // written past every stream: the runtime error line
  std::string error_output;   // written to standard error
  int open_handles() const;
  // The openings, closes and screen clears in the order made, as
  // "open_read NAME", "open_write NAME", "close NAME" and "clear_screen";
  // standard input and output are named <stdin> and <stdout>.
  std::vector<std::string> calls;

  rt::OpenResult open_read(std::string_view name) override;
  rt::OpenResult open_write(std::string_view name) override;
  rt::ReadResult read(int handle, char* buffer, std::size_t size) override;
  std::uint16_t write(int handle, const char* data, std::size_t size) override;
  std::uint16_t close(int handle) override;
  // A file that is no device is a regular file, and its room is recorded.
  std::optional<std::uint64_t> regular_file_left(int handle) override;
  void reserve(int handle, std::uint64_t bytes) override;
  rt::OpenResult open_screen() override;
  void clear_screen() override {
    ++screen_clears;
    calls.emplace_back("clear_screen");
  }
  bool is_utf8_terminal(int handle) override;
  bool poll_key() override;
  rt::TimeOfDay time_of_day() override { return time; }
  std::string program_path() override { return path; }
  std::string command_line() override { return line; }
  const std::vector<std::string>& arguments() const override { return args; }
  // The offset in the test program's own image, for addr2line.
  std::uintptr_t code_offset(const void* address) override;
  void write_standard_output(std::string_view bytes) override { direct_output += bytes; }
  void write_standard_error(std::string_view bytes) override { error_output += bytes; }
  [[noreturn]] void exit_process(int code) override { throw ProcessExit{code}; }

 private:
  struct Open {
    FakeFile* file;
    std::size_t read_pos = 0;
    bool standard = false;
    std::string name;
    std::size_t reads = 0;
  };
  rt::OpenResult open(std::string_view name, const char* standard_name, bool standard_open, bool writing);
  std::vector<Open> handles_;  // a handle is an index; nullptr file is closed
};

// Installs the platform, resets the program's state and runs the main
// sequence. Returns the exit code.
int run(FakePlatform& p);

// A run with the command line `line`, where in.txt holds `input` and out is
// a device, so that the stream comes back as its write groups.
std::vector<std::string> run_groups(const std::string& line, const std::string& input);

}  // namespace marquil::test
