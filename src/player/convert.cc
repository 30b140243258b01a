#include "player/convert.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/cp437.h"

namespace marquil::player {

namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ull;
constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The UTF-8 form of every byte of code page 437, made once from the
// runtime's glyph table. A glyph takes three bytes at most; the fourth of
// its entry holds its size, so that one load of four bytes brings both.
struct GlyphTable {
  struct Glyph {
    char bytes[4];
  } glyph[256];

  GlyphTable() {
    for (int b = 0; b < 256; ++b) {
      std::string utf8;
      rt::cp437_to_utf8(std::string(1, static_cast<char>(b)), utf8);
      std::memcpy(glyph[b].bytes, utf8.data(), utf8.size());
      glyph[b].bytes[3] = static_cast<char>(utf8.size());
    }
  }
};

const GlyphTable& glyph_table() {
  static const GlyphTable table;
  return table;
}

// Copies bytes below 128 eight at a time while there are eight; returns
// where the copy stopped in `in`.
const char* copy_ascii(const char* in, const char* end, char*& out) {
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

}  // namespace

Converter::Converter(Encoding encoding, bool repair) : glyphs_(encoding == Encoding::cp437), repair_(repair) {
  if (glyphs_) glyph_table();
}

std::size_t Converter::convert(std::string_view in, char* out) {
  char* start = out;
  if (glyphs_) {
    const GlyphTable::Glyph* table = glyph_table().glyph;
    const char* p = in.data();
    const char* end = p + in.size();
    while (p < end) {
      p = copy_ascii(p, end, out);
      // Eight bytes, or the last few, with one of 128 or more among them:
      // each through the table. Every entry is copied whole and only its
      // glyph's size kept: the room allows for it, and it saves a branch.
      for (const char* stop = end - p > 8 ? p + 8 : end; p < stop; ++p) {
        const GlyphTable::Glyph& g = table[static_cast<unsigned char>(*p)];
        std::memcpy(out, g.bytes, 4);
        out += g.bytes[3];
      }
    }
  } else if (repair_) {
    out = repair(in, out);
  } else {
    std::memcpy(out, in.data(), in.size());
    out += in.size();
  }
  return static_cast<std::size_t>(out - start);
}

char* Converter::repair(std::string_view in, char* out) {
  const char* p = in.data();
  const char* end = p + in.size();
  while (p < end) {
    if (held_size_ == 0) {
      p = copy_ascii(p, end, out);
      if (p == end) break;
    }
    unsigned char b = static_cast<unsigned char>(*p);
    switch (decoder_.push(b)) {
      case Utf8Decoder::Step::single:
        *out++ = static_cast<char>(b);
        break;
      case Utf8Decoder::Step::started:
        held_[held_size_++] = static_cast<char>(b);
        break;
      case Utf8Decoder::Step::complete:
        std::memcpy(out, held_, held_size_);
        out += held_size_;
        *out++ = static_cast<char>(b);
        held_size_ = 0;
        break;
      case Utf8Decoder::Step::invalid:
        std::memcpy(out, replacement, 3);
        out += 3;
        // A sequence broken off by this byte: the byte may begin the next.
        if (held_size_ > 0) {
          held_size_ = 0;
          continue;
        }
        break;
    }
    ++p;
  }
  return out;
}

std::size_t Converter::finish(char* out) {
  if (held_size_ == 0) return 0;
  // However many bytes were held, they become one replacement.
  held_size_ = 0;
  decoder_.reset();
  std::memcpy(out, replacement, 3);
  return 3;
}

std::string to_utf8(std::string_view bytes, Encoding encoding) {
  Converter converter(encoding, true);
  std::string out(Converter::room(bytes.size()), '\0');
  std::size_t n = converter.convert(bytes, out.data());
  n += converter.finish(out.data() + n);
  out.resize(n);
  return out;
}

}  // namespace marquil::player
