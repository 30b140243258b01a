#include "runtime/cp437.h"

#include <array>
#include <cstring>

namespace marquil::rt {

namespace {

constexpr char16_t upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The UTF-8 form of one byte. A glyph takes three bytes at most; the fourth
// holds its size, so that one load of four bytes brings both.
struct Glyph {
  char bytes[4];
};

constexpr char byte(unsigned value) { return static_cast<char>(value & 0xFF); }

constexpr std::array<Glyph, 256> make_glyphs() {
  std::array<Glyph, 256> table{};
  for (unsigned b = 0; b < 128; ++b) table[b] = {{byte(b), 0, 0, 1}};
  for (unsigned b = 128; b < 256; ++b) {
    const unsigned u = upper_half[b - 128];
    if (u < 0x800)
      table[b] = {{byte(0xC0 | u >> 6), byte(0x80 | (u & 0x3F)), 0, 2}};
    else
      table[b] = {{byte(0xE0 | u >> 12), byte(0x80 | ((u >> 6) & 0x3F)), byte(0x80 | (u & 0x3F)), 3}};
  }
  return table;
}

constexpr std::array<Glyph, 256> glyphs = make_glyphs();

}  // namespace

void append_utf8(char32_t u, std::string& out) {
  if (u < 0x80) {
    out += static_cast<char>(u);
    return;
  }
  if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (u & 0x3F));
}

std::size_t cp437_to_utf8(std::string_view bytes, char* out) {
  char* start = out;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    p = copy_ascii(p, end, out);
    // Eight bytes, or the last few, with one of 128 or more among them:
    // each through the table. Every entry is copied whole and only its
    // glyph's size kept: the room allows for it, and it saves a branch.
    for (const char* stop = end - p > 8 ? p + 8 : end; p < stop; ++p) {
      const Glyph& g = glyphs[static_cast<unsigned char>(*p)];
      std::memcpy(out, g.bytes, 4);
      out += g.bytes[3];
    }
  }
  return static_cast<std::size_t>(out - start);
}

std::size_t cp437_to_utf8(std::string_view bytes, std::string& out) {
  const std::size_t before = out.size();
  out.resize(before + cp437_room(bytes.size()));
  const std::size_t n = cp437_to_utf8(bytes, out.data() + before);
  out.resize(before + n);
  return n;
}

}  // namespace marquil::rt
