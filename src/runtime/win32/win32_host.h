// The host on Windows: files and the standard streams by handle, the
// system's clock, and the console as the screen and the keyboard.
//
// While the host lives, a console the program was started in is set up as
// MARQUIL sets it up (code page UTF-8, escape sequences on) and comes back
// as it was when the host goes, and on every way out between: Ctrl-C and
// Ctrl-Break end the process as Windows' own handler does (exit code
// STATUS_CONTROL_C_EXIT), closing the window ends it too, each with the
// farewell written and the console back first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/host.h"
#include "runtime/win32/console.h"
#include "runtime/win32/file_io.h"
#include "runtime/win32/system_console.h"

namespace marquil::rt {

class Win32Host final : public Host {
 public:
  // `at_end` is the program's own last work when the console ends the
  // process (Ctrl-C, the window's close), once it is back as it was.
  explicit Win32Host(void (*at_end)() = nullptr);
  ~Win32Host() override;
  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;

  ByteOutput& standard_output() override;
  ByteOutput& standard_error() override;
  bool output_is_terminal() override;
  bool input_is_terminal() override;
  bool utf8_locale() override;
  Clock& clock() override;
  std::uint32_t output_baud() override;
  TerminalSize output_size() override;

  Opened<ByteInput> open_input(const std::string& name) override;
  Opened<ByteInput> spool_input(ByteInput& input) override;
  Opened<ByteOutput> create_output(const std::string& name) override;
  Opened<AtomicOutput> create_atomic_output(const std::string& name) override;
  bool same_file(const std::string& output, const std::string& input) override;

  void hold_note(const std::string& line) override;
  Keyboard* take_keyboard() override;

 private:
  class ConsoleOutput;

  SystemConsole system_console_;
  Console console_;
  std::unique_ptr<ConsoleOutput> out_, err_;
  std::unique_ptr<Keyboard> keyboard_;
};

}  // namespace marquil::rt
