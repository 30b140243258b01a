// Code page 437, the character set of the program's stream, and its glyphs
// in Unicode for terminals that speak UTF-8: one table, with a call that
// appends to a string and a fast run into a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace marquil::rt {

// Appends the UTF-8 form of a code point (every glyph of the code page lies
// in the Basic Multilingual Plane, and takes three bytes at most).
void append_utf8(char32_t u, std::string& out);

// The room cp437_to_utf8 may need in its buffer for `bytes` input bytes: a
// glyph is three bytes at most, and the last one is stored as four.
constexpr std::size_t cp437_room(std::size_t bytes) { return 3 * bytes + 1; }

// The UTF-8 form of the bytes: 0 to 127 as they are, 128 to 255 as their
// glyphs. The fast run writes into `out`, which has cp437_room(bytes.size())
// bytes, and returns how many it wrote.
std::size_t cp437_to_utf8(std::string_view bytes, char* out);
// Appends to the string instead; returns what was appended.
std::size_t cp437_to_utf8(std::string_view bytes, std::string& out);

// Bytes below 128 are the same in the code page, in ASCII and in UTF-8.
// Copies them eight at a time while there are eight; returns where the copy
// stopped in `in`, and moves `out` past what it wrote. Inline: a caller that
// scans other text between runs calls it for each of them.
inline const char* copy_ascii(const char* in, const char* end, char*& out) {
  constexpr std::uint64_t high_bits = 0x8080808080808080ull;
  std::uint64_t word;
  while (end - in >= 8) {
    std::memcpy(&word, in, 8);
    if (word & high_bits) break;
    std::memcpy(out, &word, 8);
    in += 8;
    out += 8;
  }
  return in;
}

}  // namespace marquil::rt
