// The pieces that both title drawings share: a border row of 42 full blocks
// in seven write groups, the side blocks, and the banner lines.
#pragma once

#include <cstdint>

namespace marquil {

inline constexpr char full_block = '\xDB';

// A border row from column 19 of the row: a head group (a CUP, then seven
// blocks), five middle groups and a tail group. With reset_at_end the tail
// group ends with SGR 0.
void write_border_row(std::uint8_t row, bool reset_at_end);
// The blocks at columns 19 and 60 of the row, in one group; with home the
// group ends with the cursor at row 1, column 1.
void write_side_blocks(std::uint8_t row, bool home);
// The copyright line, the version line, "By:" and the signature twice.
// With reset the copyright group starts with SGR 0.
void write_banner(bool reset);

}  // namespace marquil
