#pragma once

namespace marquil {

// Feeds the input through the 40-column bar on row 11, two characters a
// step, until the input ends or a key is waiting.
void run_ticker();

}  // namespace marquil
