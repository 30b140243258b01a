#include "runtime/win32/win32_host.h"

#include <cstdlib>

#include "runtime/held_note.h"
#include "runtime/win32/atomic_file.h"
#include "runtime/win32/system_line.h"

namespace marquil::rt {

namespace {

// What Windows' own handler ends a process with at Ctrl-C.
constexpr unsigned control_c_exit = 0xC000013A;

constexpr std::string_view no_escapes =
    "marqplay: this console shows ANSI escape sequences as text; playing to it needs Windows 10, version 1511, or "
    "later\r\n";

bool is_console(HANDLE h) {
  DWORD mode;
  return GetConsoleMode(h, &mode) != 0;
}

// The console's keyboard for a playback.
class ConsoleKeyboard final : public Keyboard {
 public:
  explicit ConsoleKeyboard(Console& console) : console_(console) { console_.take_over(); }

  bool key_waiting() override { return console_.key_waiting(); }
  void take_key() override { console_.take_key(); }
  void set_farewell(bool at_line_start) override { console_.set_farewell(at_line_start ? at_start_ : elsewhere_); }
  void prepare_farewells(std::string_view at_line_start, std::string_view elsewhere) override {
    at_start_ = at_line_start;
    elsewhere_ = elsewhere;
  }
  void say_farewell() override { console_.say_farewell(); }

 private:
  Console& console_;
  std::string at_start_ = "\x1b[0m", elsewhere_ = "\x1b[0m\r\n";
};

}  // namespace

// A standard stream. On the console every write is one piece that no
// control event's farewell breaks into, and a console that would show
// escape sequences as text is refused at the first write that holds one,
// before any of it is written: plain text (the help, a SAUCE listing) it
// shows as well as any other.
class Win32Host::ConsoleOutput final : public ByteOutput {
 public:
  // Messages are plain text and need no escape sequences.
  ConsoleOutput(DWORD which, Console& console, bool escapes)
      : file_(GetStdHandle(which), false),
        console_(console),
        on_console_(is_console(GetStdHandle(which))),
        escapes_(escapes) {}

  int write(std::string_view bytes) override {
    if (!on_console_) return file_.write(bytes);
    if (escapes_ && !console_.shows_escapes() && bytes.find('\x1b') != std::string_view::npos) {
      HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
      if (err != nullptr && err != INVALID_HANDLE_VALUE) write_all(err, no_escapes.data(), no_escapes.size());
      console_.restore();
      std::exit(1);
    }
    auto held = console_.hold_output();
    return file_.write(bytes);
  }

  bool on_console() const { return on_console_; }

 private:
  FileOutput file_;
  Console& console_;
  bool on_console_;
  bool escapes_;
};

Win32Host::Win32Host(void (*at_end)())
    : console_(system_console_, {control_c_exit, false}),
      out_(std::make_unique<ConsoleOutput>(STD_OUTPUT_HANDLE, console_, true)),
      err_(std::make_unique<ConsoleOutput>(STD_ERROR_HANDLE, console_, false)) {
  console_.start();
  console_.set_at_end(at_end);
  console_.install_control_handler();
}

Win32Host::~Win32Host() { console_.restore(); }

ByteOutput& Win32Host::standard_output() { return *out_; }
ByteOutput& Win32Host::standard_error() { return *err_; }
bool Win32Host::output_is_terminal() { return out_->on_console(); }
bool Win32Host::input_is_terminal() { return is_console(GetStdHandle(STD_INPUT_HANDLE)); }
// The console shows UTF-8 while the host lives; a file or a pipe gets it
// as every current Windows program writes text.
bool Win32Host::utf8_locale() { return !out_->on_console() || console_.utf8(); }
Clock& Win32Host::clock() { return system_clock(); }
// The console has no line speed: it is taken to be a new terminal window's.
std::uint32_t Win32Host::output_baud() { return out_->on_console() ? console_baud : 0; }

// The console window's visible part, in cells.
TerminalSize Win32Host::output_size() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!out_->on_console() || !GetConsoleScreenBufferInfo(system_console_.screen(), &info)) return {};
  return {static_cast<unsigned>(info.srWindow.Right - info.srWindow.Left + 1),
          static_cast<unsigned>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

void Win32Host::hold_note(const std::string& line) { rt::hold_note(line); }

Opened<ByteInput> Win32Host::open_input(const std::string& name) {
  Opened<FileInput> opened = rt::open_input(name);
  // A read that waits on a pipe gives way to a key.
  if (opened.stream && keyboard_) opened.stream->wake_on([this] { return keyboard_->key_waiting(); });
  return {std::move(opened.stream), opened.error};
}

Opened<ByteInput> Win32Host::spool_input(ByteInput& input) {
  Opened<FileInput> opened = rt::spool_input(input);
  return {std::move(opened.stream), opened.error};
}

Opened<ByteOutput> Win32Host::create_output(const std::string& name) {
  if (name == "-") return {std::make_unique<ConsoleOutput>(STD_OUTPUT_HANDLE, console_, true), 0};
  Opened<FileOutput> opened = rt::create_output(name);
  return {std::move(opened.stream), opened.error};
}

Opened<AtomicOutput> Win32Host::create_atomic_output(const std::string& name) {
  if (name == "-")
    return {std::make_unique<InPlaceOutput>(std::make_unique<ConsoleOutput>(STD_OUTPUT_HANDLE, console_, true)), 0};
  return rt::create_atomic_output(name);
}

bool Win32Host::same_file(const std::string& output, const std::string& input) { return rt::same_file(output, input); }

Keyboard* Win32Host::take_keyboard() {
  if (!keyboard_ && console_.attached()) keyboard_ = std::make_unique<ConsoleKeyboard>(console_);
  return keyboard_.get();
}

}  // namespace marquil::rt
