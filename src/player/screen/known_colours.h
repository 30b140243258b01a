// What the colours that the parser knows by their bytes (Parser::known) do
// to the pen, worked out once for each place of the parser's table and
// then taken from here while the same bytes stand there: for the
// shortcuts that read MARQUIL's colour steps past the parser's events.
#pragma once

#include <algorithm>
#include <cstdint>

#include "player/screen/parser.h"
#include "player/screen/pc_pen.h"

namespace marquil::player {

class KnownColours {
 public:
  // What the SGR `k`, found at `place`, does to the pen.
  const PcPen::Change& change(const Parser::Known& k, unsigned place) {
    Entry& e = entries_[place];
    // A sequence too long for the table has the last place, shared: it is
    // worked out each time.
    if (place == Parser::known_places || e.key != k.bytes) {
      const std::uint16_t params[2] = {static_cast<std::uint16_t>(std::min(k.n0, 65535u)),
                                       static_cast<std::uint16_t>(std::min(k.n1, 65535u))};
      e.key = k.bytes;
      e.change = PcPen::change(params, k.two ? 2 : k.given0 ? 1 : 0);
    }
    return e.change;
  }

 private:
  struct Entry {
    std::uint64_t key = 0;
    PcPen::Change change;
  };
  Entry entries_[Parser::known_places + 1];
};

}  // namespace marquil::player
