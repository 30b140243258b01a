// The size of a screen in character cells.
#pragma once

namespace marquil::player {

struct Size {
  unsigned columns = 0;
  unsigned rows = 0;
};

}  // namespace marquil::player
