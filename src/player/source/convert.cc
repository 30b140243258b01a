/*
 * Turns input pieces into output bytes in one of three ways: code page 437 to glyphs, UTF-8
 * repair, or a plain copy. Only repair keeps state between calls: held_ stores the bytes of the
 * sequence that decoder_ is following, so the two must be cleared together. After the last
 * convert(), finish() settles what is still held.
 */
#include "player/source/convert.h"

#include <cstring>
#include <string>

#include "runtime/cp437.h"

namespace marquil::player {

namespace {

constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

Converter::Converter(Encoding encoding, bool repair) : glyphs_(encoding == Encoding::cp437), repair_(repair) {}

std::size_t Converter::convert(std::string_view in, char* out) {
  char* start = out;
  if (glyphs_) {
    out += rt::cp437_to_utf8(in, out);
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
    // The ASCII shortcut is only for when nothing is held: in mid-sequence, even an ASCII byte
    // must reach the decoder, which has to see the sequence break.
    if (held_size_ == 0) {
      p = rt::copy_ascii(p, end, out);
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
          // Skips the ++p below, so the same byte is pushed again: E2 41 gives U+FFFD for E2, then
          // 41 as itself. A byte that is invalid on its own, such as FF, is consumed with one
          // U+FFFD.
          continue;
        }
        break;
    }
    ++p;
  }
  return out;
}

std::size_t Converter::finish(char* out) {
  // Code page 437 and plain copying hold nothing, so they write nothing here.
  if (held_size_ == 0) return 0;
  held_size_ = 0;
  decoder_.reset();
  std::memcpy(out, replacement, 3);
  return 3;
}

std::string to_utf8(std::string_view bytes, Encoding encoding) {
  Converter converter(encoding, true);
  // Sized for the worst case, then cut to what was written: 10 input bytes reserve 42.
  std::string out(Converter::room(bytes.size()), '\0');
  std::size_t n = converter.convert(bytes, out.data());
  n += converter.finish(out.data() + n);
  out.resize(n);
  return out;
}

}  // namespace marquil::player
