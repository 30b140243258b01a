#pragma once

namespace marquil {

// The main sequence: the runtime starts, set-up, the ticker, the closing
// step. Returns the exit code of a normal run; every other end leaves the
// process from inside. The platform must be installed first.
int run_program();

}  // namespace marquil
