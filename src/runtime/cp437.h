// Code page 437, the character set of the program's stream, and its glyphs
// in Unicode for terminals that speak UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace marquil::rt {

// Appends the UTF-8 form of a code point of the Basic Multilingual Plane,
// where every glyph of the code page lies.
void append_utf8(char32_t u, std::string& out);

// Appends the UTF-8 form of the bytes: 0 to 127 as they are, 128 to 255 as
// their glyphs. Returns what was appended.
std::size_t cp437_to_utf8(std::string_view bytes, std::string& out);

}  // namespace marquil::rt
