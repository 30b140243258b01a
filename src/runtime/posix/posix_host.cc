#include "runtime/posix/posix_host.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "runtime/held_note.h"
#include "runtime/posix/atomic_file.h"
#include "runtime/posix/descriptor.h"
#include "runtime/posix/system_line.h"
#include "runtime/posix/terminal.h"

namespace marquil::rt {

namespace {

constexpr int farewell_at_line_start = 1;
constexpr int farewell_elsewhere = 2;

// The controlling terminal, taken over for the playback.
class TerminalKeyboard final : public Keyboard {
 public:
  TerminalKeyboard() {
    prepare_farewells("\x1b[0m", "\x1b[0m\r\n");
    terminal::take_over();
  }
  ~TerminalKeyboard() override { terminal::restore(); }

  bool key_waiting() override { return terminal::key_waiting(); }
  void take_key() override { terminal::take_waiting_input(); }
  // The same text serves a stop by Ctrl-Z.
  void set_farewell(bool at_line_start) override {
    const int choice = at_line_start ? farewell_at_line_start : farewell_elsewhere;
    terminal::choose_farewell(choice);
    terminal::choose_pause(choice);
  }
  void prepare_farewells(std::string_view at_line_start, std::string_view elsewhere) override {
    terminal::prepare_farewell(farewell_at_line_start, at_line_start);
    terminal::prepare_farewell(farewell_elsewhere, elsewhere);
  }
  void say_farewell() override { terminal::say_farewell(); }
};

// An opening as the host gives it: the stream behind the interface.
template <typename Base, typename Stream>
Opened<Base> as(Opened<Stream> opened) {
  return {std::move(opened.stream), opened.error};
}

}  // namespace

PosixHost::PosixHost(void (*at_signal_end)()) : at_signal_end_(at_signal_end) {
  fill_closed_standard_descriptors();
  // A write past the file-size limit (ulimit -f) fails with EFBIG, to be
  // reported, rather than ending the process without a word.
  signal(SIGXFSZ, SIG_IGN);
}

PosixHost::~PosixHost() = default;

bool PosixHost::output_is_terminal() { return is_terminal(1); }
bool PosixHost::input_is_terminal() { return is_terminal(0); }
bool PosixHost::utf8_locale() { return locale_is_utf8(); }
Clock& PosixHost::clock() { return system_clock(); }
std::uint32_t PosixHost::output_baud() { return rt::output_baud(1); }

TerminalSize PosixHost::output_size() {
  TerminalSize size;
  window_size(1, size.columns, size.rows);
  return size;
}

Opened<ByteInput> PosixHost::open_input(const std::string& name) {
  Opened<FileInput> opened = rt::open_input(name);
  // A read that waits on a pipe gives way to a key.
  if (opened.stream && keyboard_) opened.stream->wake_on(terminal::fd());
  return as<ByteInput>(std::move(opened));
}

Opened<ByteInput> PosixHost::spool_input(ByteInput& input) { return as<ByteInput>(rt::spool_input(input)); }

Opened<ByteOutput> PosixHost::create_output(const std::string& name) { return as<ByteOutput>(rt::create_output(name)); }

Opened<AtomicOutput> PosixHost::create_atomic_output(const std::string& name) { return rt::create_atomic_output(name); }

bool PosixHost::same_file(const std::string& output, const std::string& input) { return rt::same_file(output, input); }

void PosixHost::hold_note(const std::string& line) { rt::hold_note(line); }

// The keyboard is the controlling terminal's, and it is taken only when
// standard output is that terminal: output to another program (a pipe, a
// pager) or to another terminal leaves it to whoever else may want it.
Keyboard* PosixHost::take_keyboard() {
  if (::tcgetsid(1) != ::getsid(0)) return nullptr;
  // Ctrl-C ends the process by SIGINT, so that a shell loop stops too.
  if (!keyboard_ && terminal::open({terminal::Interrupt::by_signal, true, at_signal_end_})) {
    keyboard_ = std::make_unique<TerminalKeyboard>();
  }
  return keyboard_.get();
}

}  // namespace marquil::rt
