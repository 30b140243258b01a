#include "player/messages.h"
#include "player/options.h"
#include "player/player.h"
#include "runtime/posix/posix_host.h"

int main(int argc, char** argv) {
  using namespace marquil;
  player::ParsedOptions parsed = player::parse_options(argc, argv);
  rt::PosixHost host;
  if (!parsed.error.empty()) {
    player::Messages(host.standard_error()).say(parsed.error);
    return 1;
  }
  const player::Options& options = parsed.options;
  rt::ByteOutput& out = host.standard_output();
  if (options.help) return out.write(player::usage_text) == 0 ? 0 : 1;
  if (options.version) return out.write("marqplay (MARQUIL) " MARQUIL_VERSION "\n") == 0 ? 0 : 1;
  return player::run_player(options, host);
}
