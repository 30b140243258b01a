// The console of the process, by Windows' own calls: its screen buffer
// (CONOUT$) and its input (CONIN$), each opened on its own handle, so that
// standard streams redirected elsewhere change nothing.
#pragma once

#include <windows.h>

#include "runtime/win32/console.h"

namespace marquil::rt {

class SystemConsole final : public ConsoleApi {
 public:
  // Opens the console's screen and input; without a console both stay
  // closed.
  SystemConsole();
  SystemConsole(const SystemConsole&) = delete;
  SystemConsole& operator=(const SystemConsole&) = delete;

  bool attached() override;
  ConsoleSettings settings() override;
  bool set_output_mode(unsigned long mode) override;
  bool set_input_code_page(unsigned code_page) override;
  bool set_output_code_page(unsigned code_page) override;
  void write(std::string_view bytes) override;
  std::size_t peek_input(INPUT_RECORD* events, std::size_t size) override;
  void drop_input(std::size_t count) override;
  void flush_input() override;
  void watch_input(volatile sig_atomic_t* flag) override;
  void clear_by_calls() override;
  [[noreturn]] void end_process(unsigned code) override;

  HANDLE screen() const { return screen_; }
  HANDLE input() const { return input_; }

 private:
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  HANDLE input_ = INVALID_HANDLE_VALUE;
  volatile sig_atomic_t* watched_ = nullptr;
  static DWORD WINAPI watch(void* self);
};

// Opens CONOUT$ (for writing) or CONIN$ (for reading) on a handle of its
// own, or INVALID_HANDLE_VALUE with the error in GetLastError.
HANDLE open_console(bool reading);

// Writes all the bytes to the handle, in as many calls as it takes: 0, or
// the error of the call that failed.
unsigned long write_all(HANDLE handle, const char* data, std::size_t size);

}  // namespace marquil::rt
