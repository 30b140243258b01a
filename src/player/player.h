// marqplay's run: every file in turn, played, listed or recorded.
#pragma once

#include "player/options.h"
#include "runtime/host.h"

namespace marquil::player {

// Returns the exit status: 0, or 1 when a file could not be played.
int run_player(const Options& options, rt::Host& host);

}  // namespace marquil::player
