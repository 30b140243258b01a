// Reading the bytes of the steps that MARQUIL writes again and again
// (a cursor position, a deletion, colours, printable text), for the
// shortcuts that take many of them at once.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace marquil::player::step_bytes {

constexpr bool printable(char c) { return static_cast<unsigned char>(c) - 0x20u < 0x5Fu; }

// A number of one to five digits at `q`, not 0; returns where it ends, or
// null.
inline const char* read_number(const char* q, const char* end, unsigned& n) {
  const char* const from = q;
  n = 0;
  while (q < end && *q >= '0' && *q <= '9') {
    if (q - from == 5) return nullptr;
    n = n * 10 + static_cast<unsigned>(*q++ - '0');
  }
  return q == from || n == 0 ? nullptr : q;
}

// ESC "[" row ";" column "H" at `q`; returns where it ends, or null.
inline const char* read_position(const char* q, const char* end, unsigned& row, unsigned& col) {
  if (end - q < 6 || q[0] != '\x1b' || q[1] != '[') return nullptr;
  q = read_number(q + 2, end, row);
  if (q == nullptr || q == end || *q != ';') return nullptr;
  q = read_number(q + 1, end, col);
  if (q == nullptr || q == end || *q != 'H') return nullptr;
  return q + 1;
}

// The top bit of each of the eight bytes of `word` that is not printable
// ASCII: from 128 up, below 32 (adding 0x60 to its low seven bits does not
// reach the top bit), or 127 (adding 1 does).
constexpr std::uint64_t unprintable(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  const std::uint64_t low = word & 0x7F * ones;
  return (word | ~(low + 0x60 * ones) | (low + ones)) & 0x80 * ones;
}

// The printable bytes at `q`, `limit` at most; eight at a time while eight
// are left.
inline std::size_t printable_run(const char* q, const char* end, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && end - (q + n) >= 8) {
    std::uint64_t word;
    std::memcpy(&word, q + n, 8);
    if (const std::uint64_t others = unprintable(word); others != 0)
      return std::min(limit, n + static_cast<unsigned>(std::countr_zero(others)) / 8);
    n += 8;
  }
  while (n < limit && q + n < end && printable(q[n])) ++n;
  return std::min(n, limit);
}

// Whether the `n` bytes at `a` and `b` are the same: most steps are a few
// words long.
inline bool same_bytes(const char* a, const char* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace marquil::player::step_bytes
