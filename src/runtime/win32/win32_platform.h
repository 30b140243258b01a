// The platform on Windows: handles opened by UTF-8 names through the wide
// calls, the console, the local clock and the command line as UTF-16.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/console_device.h"
#include "runtime/device_name.h"
#include "runtime/platform.h"
#include "runtime/win32/console.h"
#include "runtime/win32/file_io.h"
#include "runtime/win32/system_console.h"
#include "runtime/win32/system_line.h"

namespace marquil::rt {

class Win32Platform final : public Platform {
 public:
  Win32Platform();
  // Takes the standard handles, sets the console up and installs its
  // control handler; refuses a console that cannot show the stream. Call
  // once.
  void start();

  OpenResult open_read(std::string_view name) override;
  OpenResult open_write(std::string_view name) override;
  ReadResult read(int handle, char* buffer, std::size_t size) override;
  std::uint16_t write(int handle, const char* data, std::size_t size) override;
  std::uint16_t close(int handle) override;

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
    FileId file;
    int handle;
  };
  struct Slot {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool console = false;  // the console's screen or input
  };
  OpenResult open_standard(int index, bool reading);
  OpenResult open_named(std::string_view name, const std::optional<Device>& device, bool reading);
  // A handle number for the handle, which is then checked, and emptied when
  // it is a disk file opened for writing.
  OpenResult finish_open(int number, bool reading, bool standard);
  int add_handle(HANDLE h);
  const Slot& slot(int handle) const;
  bool being_read(const FileId& file) const;
  // When OUTFILE is a console that shows escape sequences as text, one line
  // says so, and the run ends with 1.
  void require_escapes();

  std::string program_name_ = "marquil";  // for its notes: the .exe's name without its folder and ending
  std::vector<std::string> arguments_;
  std::string command_line_;
  std::vector<Slot> slots_;       // by the program's handle number; 0 to 2 are the standard handles
  std::vector<Reading> reading_;  // disk files open for reading
  int screen_ = -1;               // the screen stream's handle
  bool output_feeds_reader_ = false;
  SystemConsole system_console_;
  Console console_{system_console_};
  ConsoleDevice con_{system_clock()};  // CON opened for writing
};

}  // namespace marquil::rt
