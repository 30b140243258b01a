/*
 * Scans bytes for valid UTF-8 and picks the encoding from the result. The decoder keeps its place
 * between feed() calls, so pieces may be cut anywhere, and the first invalid byte settles the
 * answer.
 */
#include "player/source/encoding.h"

#include <cstdint>
#include <cstring>

namespace marquil::player {

namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ull;

}  // namespace

void EncodingScan::feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end && !invalid_) {
    // Runs of ASCII, eight bytes at a time, between sequences.
    if (!decoder_.in_sequence()) {
      // memcpy reads the word at any alignment; a tail shorter than eight bytes goes through the
      // decoder singly.
      std::uint64_t word;
      while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & high_bits) == 0)) p += 8;
      // The skip may use up the input, and the push below would then read past its end.
      if (p == end) break;
    }
    switch (decoder_.push(static_cast<unsigned char>(*p++))) {
      case Utf8Decoder::Step::invalid:
        invalid_ = true;
        break;
      case Utf8Decoder::Step::complete:
        multibyte_ = true;
        break;
      default:
        break;
    }
  }
}

void EncodingScan::finish() {
  if (decoder_.in_sequence()) invalid_ = true;
}

Encoding choose_encoding(Encoding requested, bool utf8_output, const EncodingScan& scan) {
  if (requested != Encoding::automatic) return requested;
  if (!utf8_output) return Encoding::utf8;
  return scan.looks_utf8() ? Encoding::utf8 : Encoding::cp437;
}

}  // namespace marquil::player
