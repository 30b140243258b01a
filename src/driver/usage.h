#pragma once

namespace marquil {

// The usage text on standard output, then the end with exit code 1.
[[noreturn]] void show_usage();

}  // namespace marquil
