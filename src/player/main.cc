#include <cstdio>

#include "player/options.h"
#include "player/player.h"
#include "runtime/posix/file_io.h"
#include "runtime/posix/system_line.h"

int main(int argc, char** argv) {
  using namespace marquil;
  player::ParsedOptions parsed = player::parse_options(argc, argv);
  rt::FileOutput out(1, false), err(2, false);
  if (!parsed.error.empty()) {
    err.write("marqplay: " + parsed.error + "\n");
    return 1;
  }
  const player::Options& options = parsed.options;
  if (options.help) return out.write(player::usage_text) == 0 ? 0 : 1;
  if (options.version) return out.write("marqplay (MARQUIL) " MARQUIL_VERSION "\n") == 0 ? 0 : 1;

  player::PlayerIo io{rt::system_console_line(), out, err};
  io.output_is_terminal = rt::is_terminal(1);
  io.utf8_locale = rt::locale_is_utf8();
  return player::run_player(options, io);
}
