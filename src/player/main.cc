#include <cstdlib>

#include "player/messages.h"
#include "player/options.h"
#include "player/player.h"
#include "runtime/baud_setting.h"
#include "runtime/posix/held_note.h"
#include "runtime/posix/posix_host.h"

int main(int argc, char** argv) {
  using namespace marquil;
  player::ParsedOptions parsed = player::parse_options(argc, argv);
  // The note held comes last, once the host has given the terminal back as
  // it was; also when a signal ends the playback.
  struct NoteAtEnd {
    ~NoteAtEnd() { rt::write_held_note(); }
  } note_at_end;
  rt::PosixHost host(rt::write_held_note);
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
    rt::BaudSetting setting = rt::read_baud_setting(secure_getenv(rt::baud_variable), "marqplay");
    parsed.options.baud = setting.baud;
    rt::hold_note(setting.note);
  }
  return player::run_player(options, host);
}
