// Text to a 32-bit signed number: leading spaces, an optional sign, then
// decimal digits or "$" and hexadecimal digits, to the end of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace marquil::rt {

struct NumberResult {
  std::int32_t value = 0;
  std::size_t error_position = 0;  // 1-based position of the failing byte; 0 when it parsed
};

NumberResult text_to_number(std::string_view text);

}  // namespace marquil::rt
