#include <cstdlib>

#include "player/messages.h"
#include "player/options.h"
#include "player/player.h"
#include "runtime/baud_setting.h"
#include "runtime/held_note.h"
#ifdef _WIN32
#include "runtime/win32/command_line.h"
#include "runtime/win32/win32_host.h"
#else
#include "runtime/posix/posix_host.h"
#endif

int main(int argc, char** argv) {
  using namespace marquil;
#ifdef _WIN32
  // The arguments as Windows keeps them, in UTF-16, made UTF-8.
  rt::Utf8Arguments utf8("marqplay");
  argc = utf8.argc();
  argv = utf8.argv();
#endif
  player::ParsedOptions parsed = player::parse_options(argc, argv);
  // The note held comes last, once the host has given the terminal back as
  // it was; also when a signal ends the playback.
  struct NoteAtEnd {
    ~NoteAtEnd() { rt::write_held_note(); }
  } note_at_end;
#ifdef _WIN32
  rt::Win32Host host(rt::write_held_note);
#else
  rt::PosixHost host(rt::write_held_note);
#endif
  if (!parsed.error.empty()) {
    player::Messages(host.standard_error()).say(parsed.error);
    return 1;
  }
  const player::Options& options = parsed.options;
  rt::ByteOutput& out = host.standard_output();
  if (options.help) return out.write(player::usage_text) == 0 ? 0 : 1;
  if (options.version) return out.write("marqplay (MARQUIL) " MARQUIL_VERSION "\n") == 0 ? 0 : 1;
  // MARQUIL_BAUD stands in for -b when it is not given. A word that is no
  // rate is noted at the end, past the playback that would clear it away.
  if (!options.baud) {
#ifdef _WIN32
    const char* value = std::getenv(rt::baud_variable);
#else
    const char* value = secure_getenv(rt::baud_variable);
#endif
    rt::BaudSetting setting = rt::read_baud_setting(value, "marqplay");
    parsed.options.baud_setting = setting.baud;
    rt::hold_note(setting.note);
  }
  // COLORTERM tells whether the terminal takes 24-bit colour, for the PC's
  // own colours.
  if (!options.colors) parsed.options.colors = player::colors_for(std::getenv("COLORTERM"));
  return player::run_player(options, host);
}
