// Why a file could not be played: an errno value, or one of the player's
// own reasons below (all negative, so none is an errno value).
#pragma once

#include <string>

namespace marquil::player {

// A file with a size that ended sooner than that size said.
constexpr int file_shrank = -1;

// The text for the reason, as it follows "marqplay: FILE: ".
std::string failure_text(int error);

}  // namespace marquil::player
