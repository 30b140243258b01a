#pragma once

#include <string_view>

namespace marquil {

// Writes the text to the output stream one character per write group, each
// after an SGR of a foreground colour drawn at random from 31 to 37.
void write_rainbow(std::string_view text);

}  // namespace marquil
