/*
 * A growable byte buffer's slower paths; growing moves the held bytes, so pointers into the old
 * block end there.
 */
#include "player/record/output_block.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace marquil::player {

char* OutputBlock::grow(std::size_t size) {
  // Half as much again at least: a full 100 bytes asked for 10 more become 150.
  const std::size_t capacity = std::max(size_ + size, capacity_ + capacity_ / 2);
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
  return data_.get() + size_;
}

void OutputBlock::append(std::string_view bytes) {
  char* to = room(bytes.size());
  std::memcpy(to, bytes.data(), bytes.size());
  size_ += bytes.size();
}

}  // namespace marquil::player
