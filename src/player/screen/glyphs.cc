#include "player/screen/glyphs.h"

#include <cstring>
#include <string>

#include "runtime/cp437.h"

namespace marquil::player {

namespace {

// The glyphs of the bytes below 32 on the PC's screen, and of 127.
constexpr char16_t low_glyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr char16_t delete_glyph = 0x2302;

void set(char (&entry)[4], const std::string& utf8) {
  std::memcpy(entry, utf8.data(), utf8.size());
  entry[3] = static_cast<char>(utf8.size());
}

// Made before main(), from the code page's table, which is constant.
const Glyphs the_glyphs;

}  // namespace

char32_t decode_utf8(std::string_view utf8) {
  auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
  switch (utf8.size()) {
    case 1:
      return b(0);
    case 2:
      return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
      return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
      return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

Glyphs::Glyphs() : below_0x2700_{} {
  for (unsigned b = 0; b < 256; ++b) {
    kind[b] = b >= 0x80 ? ByteKind::high : ByteKind::cell;
    std::string glyph;
    if (b < 32 || b == 127) {
      rt::append_utf8(b == 127 ? delete_glyph : low_glyphs[b], glyph);
    } else {
      rt::cp437_to_utf8(std::string(1, static_cast<char>(b)), glyph);
    }
    set(cp437[b], glyph);
    character[b] = decode_utf8(glyph);
    // Bytes 128 to 159 are controls to such a terminal (155 is CSI).
    const bool shown = b >= 32 && b != 127 && (b < 128 || b >= 160);
    set(bytes[b], b == 0 ? " " : shown ? std::string(1, static_cast<char>(b)) : "?");
    narrow_.set(character[b]);
  }
  // Each character's byte; where two bytes show the same (0 and 32 a
  // blank), the first from 32 up, then the low ones.
  for (unsigned b = 256; b-- > 0;) {
    const unsigned from_32 = (b + 32) % 256;
    if (character[from_32] < 0x2700) below_0x2700_[character[from_32]] = static_cast<std::uint8_t>(from_32);
  }
  for (unsigned b : {7, 8, 9, 10, 13}) kind[b] = ByteKind::acts;
  kind[27] = ByteKind::escape;
  kind[26] = ByteKind::ends;
  for (char32_t u = 0; u < 0x300; ++u) narrow_.set(u);
}

std::uint8_t Glyphs::byte_of(char32_t c) const {
  if (c >= 0x2700) return '?';
  const std::uint8_t b = below_0x2700_[c];
  return b == 0 && c != U' ' ? '?' : b;
}

const Glyphs& glyphs() { return the_glyphs; }

}  // namespace marquil::player
