#include "runtime/win32/win32_platform.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "runtime/baud_setting.h"
#include "runtime/device_name.h"
#include "runtime/held_note.h"
#include "runtime/image.h"
#include "runtime/win32/command_line.h"
#include "runtime/win32/device_path.h"
#include "runtime/win32/error_map.h"
#include "runtime/win32/wide.h"
#include "runtime/words.h"

namespace marquil::rt {

namespace {

// The result of a device that is not there: "Disk not ready", as a DOS
// device that is not ready gives.
constexpr std::uint16_t not_ready = 152;

// Put the attributes back and start a new line: the farewell on CON.
constexpr std::string_view clean_prompt = "\x1b[0m\r\n";

// What CON gets after the stream's last byte at a normal end.
constexpr std::string_view end_of_console = "\r\n";

constexpr std::string_view no_escapes =
    "This console shows ANSI escape sequences as text; the stream needs Windows 10, version 1511, or later.\r\n";

// The console whose settings go back when the program crashes.
Console* crash_console = nullptr;

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
  if (crash_console != nullptr) crash_console->restore();
  return EXCEPTION_CONTINUE_SEARCH;
}

// "-" is how a command line names the standard streams, as on Linux.
bool names_standard(std::string_view name) { return name.empty() || name == "-"; }

bool is_disk(HANDLE h) { return GetFileType(h) == FILE_TYPE_DISK; }

bool is_console(HANDLE h) {
  DWORD mode;
  return GetConsoleMode(h, &mode) != 0;
}

bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

OpenResult refuse(std::uint16_t result) { return {-1, result}; }

}  // namespace

Win32Platform::Win32Platform() : arguments_(command_arguments(GetCommandLineW())) {
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    if (i > 0) command_line_ += ' ';
    command_line_ += arguments_[i];
  }
  const std::string path = own_program_path();
  std::string_view name = path.substr(path.find_last_of("\\/") + 1);
  if (name.size() > 4 && name.substr(name.size() - 4) == ".exe") name.remove_suffix(4);
  if (!name.empty()) program_name_ = name;
}

void Win32Platform::start() {
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE h = GetStdHandle(which);
    Slot s;
    if (valid(h)) s = {h, is_console(h)};
    slots_.push_back(s);
  }
  console_.start();
  console_.set_at_end(write_held_note);
  console_.install_control_handler();
  crash_console = &console_;
  SetUnhandledExceptionFilter(on_crash);
  input_flag_ = console_.input_flag();
  require_escapes();
}

int Win32Platform::add_handle(HANDLE h) {
  Slot s{h, is_console(h)};
  for (std::size_t i = 3; i < slots_.size(); ++i) {
    if (!valid(slots_[i].handle)) {
      slots_[i] = s;
      return static_cast<int>(i);
    }
  }
  slots_.push_back(s);
  return static_cast<int>(slots_.size() - 1);
}

const Win32Platform::Slot& Win32Platform::slot(int handle) const {
  static const Slot closed;
  if (handle < 0 || static_cast<std::size_t>(handle) >= slots_.size()) return closed;
  return slots_[static_cast<std::size_t>(handle)];
}

bool Win32Platform::being_read(const FileId& file) const {
  return std::any_of(reading_.begin(), reading_.end(), [&](const Reading& r) { return r.file == file; });
}

OpenResult Win32Platform::open_standard(int index, bool reading) {
  if (!valid(slot(index).handle)) return refuse(6);  // "Invalid file handle", as a closed descriptor gives
  return finish_open(index, reading, true);
}

OpenResult Win32Platform::finish_open(int number, bool reading, bool standard) {
  HANDLE h = slot(number).handle;
  const bool disk = is_disk(h);
  const std::optional<FileId> id = identify(h);
  auto give_up = [&](std::uint16_t result) {
    if (!standard) close(number);
    return refuse(result);
  };
  if (reading) {
    if (id) reading_.push_back({*id, number});
    return {number, 0, !disk};
  }
  // A file written while it is read would lose the input, or feed the
  // program its own output. The console is no disk file: CON as both stays
  // allowed.
  if (id && being_read(*id)) return give_up(5);
  // Standard output is never emptied: the shell has done that, or means it
  // to be appended to.
  LARGE_INTEGER size;
  if (!standard && disk && GetFileSizeEx(h, &size) && size.QuadPart != 0) {
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN) || !SetEndOfFile(h))
      return give_up(io_result_for_error(GetLastError(), Operation::open));
  }
  return {number, 0, !disk};
}

// A device name opens a device that is there and creates nothing: one that
// is missing, or is no character device, is not ready. A path is opened as
// given; written, it is created if need be.
OpenResult Win32Platform::open_named(std::string_view name, const std::optional<Device>& device, bool reading) {
  std::wstring path = device ? device_path(*device, reading) : utf8_to_utf16(name);
  DWORD access = reading ? GENERIC_READ : GENERIC_WRITE;
  if (device && device->kind == DeviceKind::console) access = GENERIC_READ | GENERIC_WRITE;  // for its mode
  DWORD disposition = reading || device ? OPEN_EXISTING : OPEN_ALWAYS;
  HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    if (device && (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_HANDLE))
      return refuse(not_ready);
    return refuse(io_result_for_error(e, Operation::open));
  }
  if (device && GetFileType(h) != FILE_TYPE_CHAR) {
    CloseHandle(h);
    return refuse(not_ready);
  }
  return finish_open(add_handle(h), reading, false);
}

OpenResult Win32Platform::open_read(std::string_view name) {
  if (names_standard(name)) return open_standard(0, true);
  return open_named(name, parse_device_name(name), true);
}

// A console that shows escape sequences as text cannot show the stream.
// OUTFILE is always word 2; when it is the console, the run ends before
// anything is written, the echo of the command line included.
void Win32Platform::require_escapes() {
  if (!console_.attached() || console_.shows_escapes()) return;
  const std::string_view outfile = word(command_line_, 2);
  const std::optional<Device> device = parse_device_name(outfile);
  const bool on_console = (device && device->kind == DeviceKind::console) || (outfile == "-" && slot(1).console);
  if (!on_console) return;
  if (valid(slot(2).handle)) write(2, no_escapes.data(), no_escapes.size());
  exit_process(1);
}

OpenResult Win32Platform::open_write(std::string_view name) {
  const bool standard = names_standard(name);
  const std::optional<Device> device = standard ? std::nullopt : parse_device_name(name);
  OpenResult r = standard ? open_standard(1, false) : open_named(name, device, false);
  // The program's own names (the console stream, the usage screen) are
  // empty; OUTFILE never is.
  if (r.result != 0 || name.empty()) return r;
  output_feeds_reader_ = name == "-" && GetFileType(slot(1).handle) == FILE_TYPE_PIPE;
  // NUL by its name is always Windows' null device.
  r.discards = device && device->kind == DeviceKind::null;
  // Only the device name CON gets glyphs and pacing.
  if (device && device->kind == DeviceKind::console) {
    con_.set_utf8(console_.utf8());
    // MARQUIL_BAUD sets a pace of the user's in place of 38400 baud. A word
    // that is no rate is noted at the end, as the screen is about to be
    // cleared.
    BaudSetting setting = read_baud_setting(std::getenv(baud_variable), program_name_);
    hold_note(setting.note);
    con_.attach(r.handle, setting.speed_or([] { return console_baud; }));
    console_.set_farewell(clean_prompt);
  }
  return r;
}

ReadResult Win32Platform::read(int handle, char* buffer, std::size_t size) {
  DWORD n = 0;
  DWORD most = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (ReadFile(slot(handle).handle, buffer, most, &n, nullptr)) return {n, 0};
  DWORD e = GetLastError();
  // A pipe whose writer has gone is at its end.
  if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return {0, 0};
  return {0, io_result_for_error(e, Operation::read)};
}

std::uint16_t Win32Platform::write(int handle, const char* data, std::size_t size) {
  const Slot& s = slot(handle);
  const bool con = con_.owns(handle);
  const std::size_t stream_bytes = size;
  if (con) {
    std::string_view shown = con_.translate({data, size});
    data = shown.data();
    size = shown.size();
  }
  unsigned long e;
  if (s.console) {
    auto held = console_.hold_output();
    e = write_all(s.handle, data, size);
  } else {
    e = write_all(s.handle, data, size);
  }
  if (e != 0) return io_result_for_error(e, Operation::write);
  if (con) con_.wait_sent(stream_bytes);
  if (handle == screen_) console_.act_on_break();
  return 0;
}

std::uint16_t Win32Platform::close(int handle) {
  std::erase_if(reading_, [&](const Reading& r) { return r.handle == handle; });
  if (handle == screen_) console_.act_on_break();
  if (handle <= 2) return 0;  // the standard handles stay open
  if (con_.owns(handle)) {
    // The stream leaves the cursor at row 25, column 80, where the prompt
    // would start in the last column: CON's stream ends with a line end of
    // its own. A console that has gone away makes it fail, which is no
    // failure of the run.
    write(handle, end_of_console.data(), end_of_console.size());
    con_.detach();
    console_.set_farewell({});
  }
  if (handle == screen_) screen_ = -1;
  HANDLE h = slot(handle).handle;
  if (!valid(h)) return 6;
  slots_[static_cast<std::size_t>(handle)] = Slot{};
  if (!CloseHandle(h)) return io_result_for_error(GetLastError(), Operation::close);
  return 0;
}

// The console's screen, on a handle of its own; without a console,
// standard error.
OpenResult Win32Platform::open_screen() {
  HANDLE h = console_.attached() ? open_console(false) : INVALID_HANDLE_VALUE;
  screen_ = h != INVALID_HANDLE_VALUE ? add_handle(h) : 2;
  return {screen_, 0, !is_disk(slot(screen_).handle)};
}

// The keyboard is the program's from here on. A stream fed through
// standard output's pipe goes to another program, which may want the
// console itself: then it is left alone, uncleared, and no key ends the
// run.
void Win32Platform::clear_screen() {
  if (output_feeds_reader_) return;
  console_.take_over();
  console_.clear_screen();
}

bool Win32Platform::is_utf8_terminal(int handle) { return slot(handle).console && console_.utf8(); }

bool Win32Platform::poll_key() { return console_.key_waiting(); }

TimeOfDay Win32Platform::time_of_day() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wHour, t.wMinute, t.wSecond, t.wMilliseconds / 10};
}

std::string Win32Platform::program_path() {
  std::string path = own_program_path();
  if (path.size() > 255) path.resize(255);
  return path;
}

std::string Win32Platform::command_line() { return command_line_; }

const std::vector<std::string>& Win32Platform::arguments() const { return arguments_; }

std::uintptr_t Win32Platform::code_offset(const void* address) { return image_offset(address); }

// What goes straight to standard output is the runtime error line, the
// last word of a run. A stream on CON ends first, as at Ctrl-C, so that the
// line starts a row of its own in the default colours.
void Win32Platform::write_standard_output(std::string_view bytes) {
  console_.say_farewell();
  if (valid(slot(1).handle)) write(1, bytes.data(), bytes.size());
}

void Win32Platform::write_standard_error(std::string_view bytes) {
  if (valid(slot(2).handle)) write(2, bytes.data(), bytes.size());
}

void Win32Platform::exit_process(int code) {
  console_.restore();
  write_held_note();
  std::exit(code);
}

}  // namespace marquil::rt
