#pragma once

namespace marquil {

// The usage text on standard output, then the end with this exit code: 1
// for a command line that names no files, 0 when help was asked for.
[[noreturn]] void show_usage(int exit_code = 1);
// The program's name and version and a line feed on standard output, then
// the end with exit code 0.
[[noreturn]] void show_version();

}  // namespace marquil
