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

// The same, and the C1 controls too, which a terminal that acts on 8-bit
// controls takes as ESC and a letter (0x9B is CSI), and a UTF-8 terminal
// as well in their UTF-8 form: a byte from 0x80 to 0x9F that is no part
// of a UTF-8 character, and both bytes of U+0080 to U+009F. Every other
// UTF-8 character stays as it is.
std::string escape_all_controls(std::string_view text);

}  // namespace marquil::rt
