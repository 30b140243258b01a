// The cells a picture is drawn from, as the PC's screen shows the art's
// bytes (grid_view.h), fed up to each speed code so that the picture's
// clock can take up the new speed there.
#pragma once

#include <memory>

#include "player/record/picture_recording.h"

namespace marquil::player {

std::unique_ptr<ArtCells> pc_cells(const Layout& layout);

}  // namespace marquil::player
