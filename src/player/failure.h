// Why a file could not be played, in words: a failure as byte_io.h gives
// it, an errno value or one of the runtime's own reasons.
#pragma once

#include <string>

namespace marquil::player {

// The text for the reason, as it follows "marqplay: FILE: ".
std::string failure_text(int error);

}  // namespace marquil::player
