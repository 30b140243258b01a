// Bytes gathered in place for an output: room is made for the most an
// operation may write, it writes there through a pointer, and end_at()
// takes in what it wrote.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace marquil::player {

// Room is made without filling it: what is written in place often asks
// for more room than it takes.
class OutputBlock {
 public:
  // At least `size` bytes of room after what is held.
  char* room(std::size_t size) { return capacity_ - size_ >= size ? data_.get() + size_ : grow(size); }
  // What is held now ends at `end`, within the room made.
  void end_at(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  // Room for `size` bytes in all, made at once where there is less.
  void reserve(std::size_t size) {
    if (capacity_ < size) grow(size - size_);
  }
  void append(std::string_view bytes);
  std::string_view bytes() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  char* grow(std::size_t size);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace marquil::player
