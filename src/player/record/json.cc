#include "player/record/json.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/cp437.h"

namespace marquil::player {

namespace {

// What a JSON string adds for a byte it holds escaped: one byte for '"' and
// '\' (a backslash before it), five for a control, DEL among them (\u00XX
// in place of it), nothing for any other byte.
constexpr int escape_size(unsigned char b) {
  if (b < 0x20 || b == 0x7F) return 5;
  return b == '"' || b == '\\' ? 1 : 0;
}

// Every byte as a JSON string holds it, escaped or not: its bytes, then
// their count in the last of eight, so that one load brings both.
struct JsonByte {
  char bytes[8];
};
constexpr std::array<JsonByte, 256> json_bytes = [] {
  constexpr char hex[] = "0123456789abcdef";
  std::array<JsonByte, 256> table{};
  for (int b = 0; b < 256; ++b) {
    char* to = table[b].bytes;
    const int size = 1 + escape_size(static_cast<unsigned char>(b));
    if (size == 1) {
      to[0] = static_cast<char>(b);
    } else if (size == 2) {
      to[0] = '\\';
      to[1] = static_cast<char>(b);
    } else {
      const char code[] = {'\\', 'u', '0', '0', hex[b >> 4], hex[b & 0xF]};
      for (int i = 0; i < 6; ++i) to[i] = code[i];
    }
    to[7] = static_cast<char>(size);
  }
  return table;
}();

// Eight bytes at a time, the first in the lowest byte of a word.
constexpr std::uint64_t ones = 0x0101010101010101ull, high_bits = 0x80 * ones, low_bits = 0x7F * ones;
std::uint64_t load8(const char* from) {
  std::uint64_t word;
  std::memcpy(&word, from, 8);
  return word;
}
void store8(char* to, std::uint64_t word) { std::memcpy(to, &word, 8); }
// The high bit of every byte that is 0 (no carry crosses from one byte to
// the next, so each bit is exact).
std::uint64_t zero_bytes(std::uint64_t word) { return ~(((word & low_bits) + low_bits) | word) & high_bits; }
// The high bit of every byte that a JSON string escapes.
// The high bit of every control byte: below a space, or DEL.
std::uint64_t control_bytes(std::uint64_t word) {
  const std::uint64_t below_space = ~(((word & low_bits) + 0x60 * ones) | word) & high_bits;
  return below_space | zero_bytes(word ^ (0x7F * ones));
}
// The high bit of every byte that a JSON string escapes.
std::uint64_t escaped_bytes(std::uint64_t word) {
  return control_bytes(word) | zero_bytes(word ^ ('"' * ones)) | zero_bytes(word ^ ('\\' * ones));
}

// Every byte of code page 437 as a JSON string holds its glyph: the bytes
// below 128 as above, the others as their glyphs in UTF-8, which need no
// escape.
const std::array<JsonByte, 256>& cp437_json_bytes() {
  static const std::array<JsonByte, 256> table = [] {
    std::array<JsonByte, 256> bytes = json_bytes;
    for (int b = 128; b < 256; ++b) {
      const char in = static_cast<char>(b);
      char glyph[rt::cp437_room(1)];
      const std::size_t size = rt::cp437_to_utf8({&in, 1}, glyph);
      bytes[b] = {};
      std::memcpy(bytes[b].bytes, glyph, size);
      bytes[b].bytes[7] = static_cast<char>(size);
    }
    return bytes;
  }();
  return table;
}

}  // namespace

// Eight bytes at a time, each byte to escape through the table, the bytes
// between them whole. `to` has room for the string and 8 bytes more.
char* write_json_string(std::string_view utf8, char* to) {
  static_assert(std::endian::native == std::endian::little, "the first of eight bytes is the lowest");
  *to++ = '"';
  const char* from = utf8.data();
  const char* const end = from + utf8.size();
  // Sixteen bytes at least: the run after an escape is stored from a word
  // that may reach past the eight.
  for (; end - from >= 16; from += 8) {
    const std::uint64_t word = load8(from);
    std::uint64_t escapes = escaped_bytes(word);
    std::size_t done = 0;
    for (; escapes != 0; escapes &= escapes - 1) {
      const auto at = static_cast<std::size_t>(std::countr_zero(escapes)) / 8;
      store8(to, load8(from + done));
      to += at - done;
      const JsonByte& escape = json_bytes[static_cast<unsigned char>(from[at])];
      std::memcpy(to, escape.bytes, sizeof escape.bytes);
      to += escape.bytes[7];
      done = at + 1;
    }
    store8(to, load8(from + done));
    to += 8 - done;
  }
  for (; from != end; ++from) {
    const JsonByte& j = json_bytes[static_cast<unsigned char>(*from)];
    std::memcpy(to, j.bytes, sizeof j.bytes);
    to += j.bytes[7];
  }
  *to++ = '"';
  return to;
}

// Every byte through the table, with no branch: the eight entries of a
// word are loaded before any is stored, and each is stored whole, its
// count (the highest byte of the entry) kept. In ANSI art about one byte
// in seven is an ESC, which is escaped, so most words hold one, and a
// branch for each byte to escape costs more than it saves.
char* write_cp437_json_text(std::string_view cp437, char* to) {
  static_assert(std::endian::native == std::endian::little, "an entry's count is its highest byte");
  const std::array<JsonByte, 256>& table = cp437_json_bytes();
  const char* from = cp437.data();
  const char* const end = from + cp437.size();
  for (; end - from >= 8; from += 8) {
    const std::uint64_t word = load8(from);
    std::uint64_t glyphs[8];
    for (int i = 0; i < 8; ++i) std::memcpy(&glyphs[i], table[(word >> (8 * i)) & 0xFF].bytes, 8);
    for (const std::uint64_t glyph : glyphs) {
      store8(to, glyph);
      to += glyph >> 56;
    }
  }
  for (; from != end; ++from) {
    const JsonByte& glyph = table[static_cast<unsigned char>(*from)];
    std::memcpy(to, glyph.bytes, sizeof glyph.bytes);
    to += glyph.bytes[7];
  }
  return to;
}

void append_json_string(std::string_view utf8, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + json_string_room(utf8.size()));
  out.resize(static_cast<std::size_t>(write_json_string(utf8, out.data() + start) - out.data()));
}

}  // namespace marquil::player
