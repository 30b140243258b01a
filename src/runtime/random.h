// The run's pseudo-random source: a 32-bit linear congruential state whose
// upper 16 bits give each draw.
#pragma once

#include <cstdint>

namespace marquil::rt {

extern std::uint32_t random_seed;

// A number from 0 to n - 1; n must not be 0.
inline std::uint16_t random_below(std::uint16_t n) {
  random_seed = random_seed * 134775813u + 1u;
  return static_cast<std::uint16_t>((random_seed >> 16) % n);
}

}  // namespace marquil::rt
