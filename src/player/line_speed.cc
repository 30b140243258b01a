#include "player/line_speed.h"

namespace marquil::player {

std::optional<std::uint32_t> line_speed(std::optional<std::uint32_t> given, bool output_is_terminal) {
  if (given) return given;
  if (!output_is_terminal) return 0;
  return std::nullopt;
}

}  // namespace marquil::player
