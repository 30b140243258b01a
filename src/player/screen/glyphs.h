// What each byte is on the PC's screen: the glyph of every code page 437
// byte (the low ones included), how a terminal is sent it, and which
// characters a terminal is known to show one column wide.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

namespace marquil::player {

// What the console does with each byte of text.
enum class ByteKind : std::uint8_t {
  cell,    // shows a glyph: below 128, or any in code page 437 text
  acts,    // BEL, BS, TAB, LF, CR: the console acts on it
  escape,  // ESC
  ends,    // byte 26
  high,    // 128 and up: a cell, or part of a UTF-8 character
};

struct Glyphs {
  ByteKind kind[256];
  // The character each byte shows; byte 0 is a blank.
  char32_t character[256];
  // The UTF-8 a terminal is sent for each byte as a cell: its glyph, and
  // (`bytes`) as it is for a terminal that does not take UTF-8, with '?'
  // for the glyphs below 32, 127 and the bytes 128 to 159 that such a
  // terminal takes as controls. The fourth byte of an entry is its size.
  char cp437[256][4];
  char bytes[256][4];

  // The code page 437 byte whose glyph is `c`, or '?' for one it lacks.
  std::uint8_t byte_of(char32_t c) const;
  // Whether a terminal is known to give `c` one column: the characters
  // below the combining marks, and every glyph of the code page.
  bool narrow(char32_t c) const { return c < narrow_.size() && narrow_.test(c); }

  Glyphs();

 private:
  std::bitset<0x2700> narrow_;
  std::uint8_t below_0x2700_[0x2700];  // byte_of for characters below 0x2700; 0 for none
};

const Glyphs& glyphs();

// The code point of one whole, valid UTF-8 character.
char32_t decode_utf8(std::string_view utf8);

}  // namespace marquil::player
