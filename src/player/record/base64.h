// Base64 with padding (RFC 4648, section 4) of a stream given in pieces of
// any size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marquil::player {

class Base64Encoder {
 public:
  // Appends the encoding of `bytes` to `out`; the last one or two bytes of
  // a piece whose size is not a multiple of three wait for the next.
  void add(std::string_view bytes, std::string& out);
  // The end: the bytes still waiting, padded with '='.
  void finish(std::string& out);

 private:
  unsigned char held_[2] = {};
  std::size_t held_size_ = 0;
};

}  // namespace marquil::player
