// Text from outside the program (a file name, a word of the command line)
// as a message may show it on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace marquil::rt {

// The bytes below 32 and 127, which could move the cursor, change colours
// or retitle the window, become \xNN with two capital hexadecimal digits;
// every other byte stays, so a UTF-8 name shows as it is.
std::string escape_controls(std::string_view text);

}  // namespace marquil::rt
