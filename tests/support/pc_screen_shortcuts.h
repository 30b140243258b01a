// The PC screen with its shortcuts off (the parser's and the terminal
// view's): each byte and sequence taken on its own, the plain path that
// the tests hold the shortcuts to.
#pragma once

#include "player/screen/pc_screen.h"

namespace marquil::player {
struct PcScreenShortcuts {
  static void turn_off(PcScreen& screen) { screen.shortcuts_ = false; }
};
}  // namespace marquil::player
