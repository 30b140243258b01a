// The stream's bytes as they go to the terminal. Bytes below 128 always
// pass as they are, control bytes included; only 128 to 255 differ:
//  - cp437: each becomes its code page 437 glyph in UTF-8 (219 is U+2588).
//  - utf8: they pass as they are. With `repair`, for output that must be
//    UTF-8 whatever the input holds (an asciicast), each piece that is not
//    UTF-8 becomes U+FFFD instead.
// A sequence cut between two calls is held for the next one, so a stream
// can be converted in pieces of any size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "player/source/encoding.h"
#include "player/source/utf8.h"

namespace marquil::player {

class Converter {
 public:
  // `encoding` is cp437 or utf8; automatic has to be chosen first.
  explicit Converter(Encoding encoding, bool repair = false);

  // The room convert() and finish() may need for `bytes` input bytes.
  static constexpr std::size_t room(std::size_t bytes) { return 3 * bytes + 12; }
  // Converts into `out`, which has room(in.size()) bytes; returns how many
  // it wrote.
  std::size_t convert(std::string_view in, char* out);
  // The end of the stream: a sequence left unfinished becomes U+FFFD when
  // repairing. Returns how many bytes it wrote.
  std::size_t finish(char* out);
  // The bytes of a sequence under way, held for the next call.
  std::size_t held() const { return held_size_; }
  // Code page 437 in: every byte is a character of its own, none held.
  bool cp437() const { return glyphs_; }

 private:
  char* repair(std::string_view in, char* out);

  bool glyphs_;
  bool repair_;
  Utf8Decoder decoder_;
  char held_[4] = {};
  std::size_t held_size_ = 0;
};

// A short text, whole, as UTF-8 under an encoding (cp437 or utf8), with
// what is not UTF-8 replaced: for titles and names.
std::string to_utf8(std::string_view bytes, Encoding encoding);

}  // namespace marquil::player
