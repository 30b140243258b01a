// The two escape sequences that are composed at run time.
#pragma once

#include <cstdint>

#include "runtime/short_string.h"

namespace marquil {

using Sequence = ShortString<10>;

// ESC "[" n "m"
Sequence make_sgr(std::uint8_t number);
// ESC "[" row ";" column "H": the column comes first here, second there.
Sequence make_cup(std::uint8_t column, std::uint8_t row);

}  // namespace marquil
