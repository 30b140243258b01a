/*
 * Builds escape sequences in a fixed-size Sequence, with decimal parameters free of leading zeros.
 */
#include "title/escape.h"

namespace marquil {

namespace {

void append_decimal(Sequence& s, std::uint8_t n) {
  if (n >= 100) s.append(static_cast<char>('0' + n / 100));
  // Tests n itself, so 105 keeps its middle 0.
  if (n >= 10) s.append(static_cast<char>('0' + n / 10 % 10));
  s.append(static_cast<char>('0' + n % 10));
}

}  // namespace

Sequence make_sgr(std::uint8_t number) {
  Sequence s("\x1b[");
  append_decimal(s, number);
  s.append('m');
  return s;
}

Sequence make_cup(std::uint8_t column, std::uint8_t row) {
  // Longest case: 2 + 3 + 1 + 3 + 1 = 10 bytes.
  Sequence s("\x1b[");
  append_decimal(s, row);
  s.append(';');
  append_decimal(s, column);
  s.append('H');
  return s;
}

}  // namespace marquil
