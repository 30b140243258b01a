// The platform on Linux: file descriptors, the controlling terminal, the
// local clock and the process's own command line.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/console_device.h"
#include "runtime/device_name.h"
#include "runtime/display_state.h"
#include "runtime/platform.h"
#include "runtime/posix/file_key.h"
#include "runtime/posix/system_line.h"

namespace marquil::rt {

class PosixPlatform final : public Platform {
 public:
  PosixPlatform(int argc, char** argv);
  // Takes over the standard descriptors and the signals, and opens the
  // terminal; its settings are left alone until the screen is cleared.
  // Call once.
  void start();

  OpenResult open_read(std::string_view name) override;
  OpenResult open_write(std::string_view name) override;
  ReadResult read(int handle, char* buffer, std::size_t size) override;
  std::uint16_t write(int handle, const char* data, std::size_t size) override;
  std::uint16_t close(int handle) override;
  std::optional<std::uint64_t> regular_file_left(int handle) override;
  void reserve(int handle, std::uint64_t bytes) override;

  OpenResult open_screen() override;
  void clear_screen() override;
  bool is_utf8_terminal(int handle) override;
  bool poll_key() override;

  TimeOfDay time_of_day() override;
  std::string program_path() override;
  std::string command_line() override;
  const std::vector<std::string>& arguments() const override;

  std::uintptr_t code_offset(const void* address) override;
  void write_standard_output(std::string_view bytes) override;
  void write_standard_error(std::string_view bytes) override;
  [[noreturn]] void exit_process(int code) override;

 private:
  struct Reading {
    FileKey key;
    int fd;
  };
  struct Opening {
    bool reading;
    bool standard;     // one of the standard descriptors: never closed, never emptied
    bool device_name;  // CON, NUL and the others: an existing character device only
  };
  OpenResult open_standard(int fd, bool reading);
  OpenResult open_path(std::string_view name, const std::optional<Device>& device, bool reading);
  OpenResult finish_open(int fd, std::string_view name, Opening how);
  void carry_over_stops(int handle, std::string_view bytes);
  bool being_read(const FileKey& key) const;

  std::string program_name_ = "marquil";  // for its notes: argv[0] without its folder
  std::vector<std::string> arguments_;
  std::string command_line_;
  std::string device_dir_ = "/dev";
  bool standard_open_[3] = {true, true, true};
  std::vector<Reading> reading_;           // what is open for reading, where writing it loses data
  std::vector<int> awaiting_writer_;       // named pipes read before their first writer
  bool output_is_console_ = false;         // OUTFILE is CON
  ConsoleDevice console_{system_clock()};  // CON opened for writing
  DisplayState console_shown_;             // what CON's stream has left on the terminal
  unsigned console_resumes_ = 0;           // the resumes seen when CON was last written
};

}  // namespace marquil::rt
