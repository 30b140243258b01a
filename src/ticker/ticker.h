#pragma once

#include <cstddef>

namespace marquil {

// Feeds the input through the 40-column bar on row 11, two characters a
// step, until the input ends or a key is waiting.
void run_ticker();

// The bytes one step writes in the mode and with the delay in force, its
// pacing included.
std::size_t step_size();

}  // namespace marquil
