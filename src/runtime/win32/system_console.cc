/*
 * Reaches the console through handles opened here, one for the screen and one for the input, and
 * offers a loop that writes a whole buffer to a handle. The constructor settles whether there is a
 * console, and attached() reports that from the screen handle alone. Input events are looked at
 * with peek_input and removed with drop_input, while a background thread raises a flag whenever
 * some are queued.
 */
#include "runtime/win32/system_console.h"

#include <algorithm>
#include <vector>

namespace marquil::rt {

HANDLE open_console(bool reading) {
  // GetConsoleMode needs read access to the screen buffer as well.
  return CreateFileW(reading ? L"CONIN$" : L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// WriteFile counts in a DWORD and may take less than it was given, so each pass offers at most 1
// GiB and moves on by what was written: 2.5 GiB needs at least three calls.
unsigned long write_all(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle, data, chunk, &written, nullptr)) return GetLastError();
    // A call that succeeds but writes nothing would repeat forever, so it ends as an error.
    if (written == 0) return ERROR_DISK_FULL;
    data += written;
    size -= written;
  }
  return 0;
}

SystemConsole::SystemConsole() {
  DWORD mode;
  screen_ = open_console(false);
  if (screen_ != INVALID_HANDLE_VALUE && !GetConsoleMode(screen_, &mode)) {
    CloseHandle(screen_);
    screen_ = INVALID_HANDLE_VALUE;
  }
  // This open may fail on its own, so the input methods test input_ rather than attached().
  if (screen_ != INVALID_HANDLE_VALUE) input_ = open_console(true);
}

bool SystemConsole::attached() { return screen_ != INVALID_HANDLE_VALUE; }

ConsoleSettings SystemConsole::settings() {
  ConsoleSettings s;
  DWORD mode = 0;
  if (GetConsoleMode(screen_, &mode)) s.output_mode = mode;
  s.input_code_page = GetConsoleCP();
  s.output_code_page = GetConsoleOutputCP();
  return s;
}

bool SystemConsole::set_output_mode(unsigned long mode) { return SetConsoleMode(screen_, mode) != 0; }
bool SystemConsole::set_input_code_page(unsigned code_page) { return SetConsoleCP(code_page) != 0; }
bool SystemConsole::set_output_code_page(unsigned code_page) { return SetConsoleOutputCP(code_page) != 0; }

void SystemConsole::write(std::string_view bytes) {
  if (attached()) write_all(screen_, bytes.data(), bytes.size());
}

std::size_t SystemConsole::peek_input(INPUT_RECORD* events, std::size_t size) {
  DWORD n = 0;
  if (input_ == INVALID_HANDLE_VALUE || !PeekConsoleInputW(input_, events, static_cast<DWORD>(size), &n)) return 0;
  return n;
}

// ReadConsoleInputW waits until an event is there, so count must not exceed what peek_input has
// just reported.
void SystemConsole::drop_input(std::size_t count) {
  std::vector<INPUT_RECORD> taken(count);
  DWORD n = 0;
  if (input_ != INVALID_HANDLE_VALUE) ReadConsoleInputW(input_, taken.data(), static_cast<DWORD>(count), &n);
}

void SystemConsole::flush_input() {
  if (input_ != INVALID_HANDLE_VALUE) FlushConsoleInputBuffer(input_);
}

// The input handle is signalled for as long as events are queued; the key
// test takes those that are no key press. So after each look the watcher
// waits a little, lest events that stay queued (a key the run stopped for)
// keep it spinning.
DWORD WINAPI SystemConsole::watch(void* self) {
  auto* console = static_cast<SystemConsole*>(self);
  while (WaitForSingleObject(console->input_, INFINITE) == WAIT_OBJECT_0) {
    *console->watched_ = 1;
    Sleep(10);
  }
  return 0;
}

void SystemConsole::watch_input(volatile sig_atomic_t* flag) {
  if (input_ == INVALID_HANDLE_VALUE || watched_ != nullptr) return;
  // Set before the thread starts, because watch writes through it.
  watched_ = flag;
  HANDLE thread = CreateThread(nullptr, 0, watch, this, 0, nullptr);
  // Closing the handle leaves the thread running; it goes on using this object and the flag.
  if (thread != nullptr) CloseHandle(thread);
}

void SystemConsole::clear_by_calls() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(screen_, &info)) return;
  // The whole buffer, scrolled-off rows included: 120 columns by 300 rows give 36000 cells.
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD home = {0, 0};
  DWORD done;
  FillConsoleOutputCharacterW(screen_, L' ', cells, home, &done);
  FillConsoleOutputAttribute(screen_, info.wAttributes, cells, home, &done);
  SetConsoleCursorPosition(screen_, home);
}

void SystemConsole::end_process(unsigned code) { ExitProcess(code); }

}  // namespace marquil::rt
