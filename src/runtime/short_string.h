// A length-prefixed byte string of fixed capacity (at most 255 bytes).
// Assigning or appending past the capacity keeps only what fits, which is
// how the command string and the bar get their lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace marquil {

template <std::size_t Capacity>
class ShortString {
  static_assert(Capacity > 0 && Capacity <= 255);

 public:
  constexpr ShortString() = default;
  constexpr ShortString(std::string_view s) { assign(s); }  // NOLINT: implicit by design

  constexpr void assign(std::string_view s) {
    length_ = 0;
    append(s);
  }
  constexpr void append(std::string_view s) {
    for (char c : s) append(c);
  }
  constexpr void append(char c) {
    if (length_ < Capacity) data_[length_++] = c;
  }
  constexpr void clear() { length_ = 0; }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  static constexpr std::size_t capacity() { return Capacity; }
  constexpr char* data() { return data_; }
  constexpr const char* data() const { return data_; }
  constexpr char& operator[](std::size_t i) { return data_[i]; }
  constexpr char operator[](std::size_t i) const { return data_[i]; }
  constexpr std::string_view view() const { return {data_, length_}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT

 private:
  std::uint8_t length_ = 0;
  char data_[Capacity] = {};
};

using String255 = ShortString<255>;

}  // namespace marquil
