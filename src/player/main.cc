#include <algorithm>

#include "player/options.h"
#include "player/player.h"
#include "runtime/baud_setting.h"
#include "runtime/posix/file_io.h"
#include "runtime/posix/held_note.h"
#include "runtime/posix/system_line.h"
#include "runtime/posix/terminal.h"
#include "runtime/posix/tty_input.h"

namespace {

using namespace marquil;

constexpr int farewell_at_line_start = 1;
constexpr int farewell_elsewhere = 2;

// The controlling terminal, taken over for the playback.
class TerminalKeyboard final : public player::Keyboard {
 public:
  TerminalKeyboard() {
    rt::terminal::prepare_farewell(farewell_at_line_start, "\x1b[0m");
    rt::terminal::prepare_farewell(farewell_elsewhere, "\x1b[0m\r\n");
    rt::terminal::take_over();
  }
  ~TerminalKeyboard() override { rt::terminal::restore(); }

  bool key_waiting() override { return rt::terminal::key_waiting(); }
  void take_key() override { rt::take_waiting_input(rt::terminal::fd()); }
  int fd() override { return rt::terminal::fd(); }
  void set_farewell(bool at_line_start) override {
    rt::terminal::choose_farewell(at_line_start ? farewell_at_line_start : farewell_elsewhere);
  }
  void say_farewell() override { rt::terminal::say_farewell(); }
};

// A key ends a playback to the terminal, unless the terminal is itself the
// stream: then its keys are the input, read as they are typed.
bool wants_keyboard(const player::Options& o) {
  if (o.cast || o.sauce == player::SauceMode::show || !rt::is_terminal(1)) return false;
  return !(rt::is_terminal(0) && std::count(o.files.begin(), o.files.end(), "-") > 0);
}

}  // namespace

int main(int argc, char** argv) {
  player::ParsedOptions parsed = player::parse_options(argc, argv);
  rt::FileOutput out(1, false), err(2, false);
  if (!parsed.error.empty()) {
    err.write("marqplay: " + parsed.error + "\n");
    return 1;
  }
  const player::Options& options = parsed.options;
  if (options.help) return out.write(player::usage_text) == 0 ? 0 : 1;
  if (options.version) return out.write("marqplay (MARQUIL) " MARQUIL_VERSION "\n") == 0 ? 0 : 1;
  // MARQUIL_BAUD stands in for -b when it is not given. A word that is no
  // rate is noted at the end, past the playback that would clear it away.
  if (!options.baud) {
    rt::BaudSetting setting = rt::read_baud_setting(secure_getenv(rt::baud_variable), "marqplay");
    parsed.options.baud = setting.baud;
    rt::hold_note(setting.note);
  }

  player::PlayerIo io{rt::system_clock(), [] { return rt::output_baud(1); }, out, err};
  io.output_is_terminal = rt::is_terminal(1);
  io.utf8_locale = rt::locale_is_utf8();
  // The note held comes last, once the terminal is back as it was; also
  // when a signal ends the playback.
  struct NoteAtEnd {
    ~NoteAtEnd() { rt::write_held_note(); }
  } note_at_end;
  // Ctrl-C ends the process by SIGINT, so that a shell loop stops too.
  if (wants_keyboard(options) && rt::terminal::open({rt::terminal::Interrupt::by_signal, true, rt::write_held_note})) {
    TerminalKeyboard keyboard;
    io.keyboard = &keyboard;
    return player::run_player(options, io);
  }
  return player::run_player(options, io);
}
