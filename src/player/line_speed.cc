/*
 * Settles the speed once from the mode, the option and the setting, leaving own_ empty only when a
 * terminal playback was given neither, so that each in_force call then asks the terminal.
 */
#include "player/line_speed.h"

namespace marquil::player {

LineSpeed::LineSpeed(LineMode mode, std::optional<std::uint32_t> option, std::optional<std::uint32_t> setting) {
  const std::optional<std::uint32_t> given = option ? option : setting;
  switch (mode) {
    case LineMode::terminal:
      own_ = given;
      break;
    case LineMode::stream:
      own_ = given.value_or(0);
      break;
    case LineMode::cast:
    case LineMode::page:
    case LineMode::picture:
      own_ = given.value_or(0) != 0 ? *given : recording_default;
      break;
  }
}

std::uint32_t LineSpeed::in_force(std::optional<std::uint32_t> code,
                                  const std::function<std::uint32_t()>& terminal) const {
  const std::uint32_t line = own_ ? *own_ : terminal();
  // With a line of 9600 a code of 2400 gives 2400; with a line of 0 it gives 0.
  return line != 0 && code ? *code : line;
}

}  // namespace marquil::player
