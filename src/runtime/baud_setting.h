// MARQUIL_BAUD: the speed of the line that CON, and marqplay by default,
// keep the pace of, set for one program rather than for the terminal. A
// speed set with stty holds for everything else in that terminal too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/line_clock.h"

namespace marquil::rt {

inline constexpr char baud_variable[] = "MARQUIL_BAUD";

struct BaudSetting {
  std::optional<std::uint32_t> baud;  // none: the program's default holds
  std::string note;                   // a line for standard error, or empty

  // A line clock's speed: the one set here, else what `otherwise` says.
  LineClock::Speed speed_or(LineClock::Speed otherwise) const;
};

// What a value of the variable says, given as the environment holds it
// (null when the variable is not set). A standard rate is the setting, and
// 0 is no waiting; an empty value is no setting. Any other word is no
// setting either, with a note naming `program` that shows the word with
// its control bytes, and the name's, as \xNN.
BaudSetting read_baud_setting(const char* value, std::string_view program);

}  // namespace marquil::rt
