// What Windows tells a program of how it was started, as UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marquil::rt {

// The arguments of a command line after the program's own name, split as
// Windows' C runtimes split them: at spaces and tabs outside double quotes.
std::vector<std::string> command_arguments(std::wstring_view command_line);

// The full path of the program's own .exe; empty when Windows gives none.
std::string own_program_path();

}  // namespace marquil::rt
