/*
 * Parses in one left-to-right pass that builds an unsigned magnitude and applies the sign last;
 * the first byte that does not fit ends it with that byte's 1-based position.
 */
#include "runtime/text_to_number.h"

namespace marquil::rt {

namespace {

int digit_value(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

NumberResult text_to_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;

  auto fail = [&](std::size_t at) { return NumberResult{0, at + 1}; };
  // No digits at all: the position is one past the end, so "-" gives 2.
  if (i == text.size()) return fail(i);

  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    int d = digit_value(text[i], hex);
    if (d < 0) return fail(i);
    if (hex) {
      // The shift would lose a top digit already in use; $FFFFFFFF still passes and becomes -1.
      if (value & 0xF0000000u) return fail(i);
      value = value << 4 | static_cast<std::uint32_t>(d);
    } else {
      // Worked in 64 bits, as ten times the value can overflow 32.
      std::uint64_t next = std::uint64_t{value} * 10 + static_cast<std::uint32_t>(d);
      if (next > 2147483647u) return fail(i);
      value = static_cast<std::uint32_t>(next);
    }
  }
  if (negative) value = 0u - value;
  return NumberResult{static_cast<std::int32_t>(value), 0};
}

}  // namespace marquil::rt
