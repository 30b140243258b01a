#pragma once

namespace marquil {

// The main sequence: the runtime starts, set-up, the ticker, the closing
// step, then the end of the process with exit code 0; every other end
// leaves the process from inside. The platform must be installed first.
[[noreturn]] void run_program();

}  // namespace marquil
