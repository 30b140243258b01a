#include "player/record/base64.h"

#include <cstdint>
#include <cstring>

namespace marquil::player {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes as four characters; `size` of them (1 to 3) are real, the
// rest padding.
void append_group(const unsigned char* bytes, std::size_t size, std::string& out) {
  std::uint32_t bits = bytes[0] << 16;
  if (size > 1) bits |= bytes[1] << 8;
  if (size > 2) bits |= bytes[2];
  out += alphabet[bits >> 18];
  out += alphabet[(bits >> 12) & 63];
  out += size > 1 ? alphabet[(bits >> 6) & 63] : '=';
  out += size > 2 ? alphabet[bits & 63] : '=';
}

// Every 12 bits as their two characters: a group of three bytes is two
// lookups.
struct Pairs {
  char pair[4096][2];
  Pairs() {
    for (unsigned bits = 0; bits < 4096; ++bits) {
      pair[bits][0] = alphabet[bits >> 6];
      pair[bits][1] = alphabet[bits & 63];
    }
  }
};

const Pairs& pairs() {
  static const Pairs table;
  return table;
}

}  // namespace

void Base64Encoder::add(std::string_view bytes, std::string& out) {
  auto next = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = next + bytes.size();
  // First the group that the bytes held from the last piece begin.
  while (held_size_ > 0 && next != end) {
    if (held_size_ < 2) {
      held_[held_size_++] = *next++;
      continue;
    }
    const unsigned char group[3] = {held_[0], held_[1], *next++};
    append_group(group, 3, out);
    held_size_ = 0;
  }
  // The whole groups, written into room made once.
  const std::size_t groups = static_cast<std::size_t>(end - next) / 3;
  const std::size_t at = out.size();
  out.resize(at + groups * 4);
  char* to = out.data() + at;
  const auto& pair = pairs().pair;
  for (std::size_t i = 0; i < groups; ++i, next += 3, to += 4) {
    const std::uint32_t bits = next[0] << 16 | next[1] << 8 | next[2];
    std::memcpy(to, pair[bits >> 12], 2);
    std::memcpy(to + 2, pair[bits & 0xFFF], 2);
  }
  while (next != end) held_[held_size_++] = *next++;
}

void Base64Encoder::finish(std::string& out) {
  if (held_size_ > 0) append_group(held_, held_size_, out);
  held_size_ = 0;
}

}  // namespace marquil::player
