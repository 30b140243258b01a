// A file in memory, for the readers of files: with a size, or as a pipe
// that gives at most `most_per_read` bytes a read. It can be made to fail,
// or to shrink, at a given read. Header-only, so that the fuzz target,
// built apart, can use it too.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/byte_io.h"

namespace marquil::test {

class MemoryInput final : public rt::ByteInput {
 public:
  MemoryInput(std::string data, bool sized, std::size_t most_per_read = 1 << 20)
      : data_(std::move(data)), sized_(sized), most_(most_per_read) {}

  rt::BytesRead read(char* buffer, std::size_t size) override {
    if (++reads_ == fail_at_) return {0, fail_with_};
    if (reads_ == shrink_at_) data_.resize(shrink_to_);
    std::size_t at = std::min(position_, data_.size());
    std::size_t n = std::min({size, most_, data_.size() - at});
    std::copy_n(data_.data() + at, n, buffer);
    position_ = at + n;
    return {n, 0};
  }
  std::optional<std::uint64_t> size() const override {
    if (!sized_) return std::nullopt;
    return data_.size();
  }
  int seek(std::uint64_t offset) override {
    position_ = static_cast<std::size_t>(offset);
    return 0;
  }

  // The read numbered `at_read` (from 1) finds the data cut to `to` bytes.
  void shrink(int at_read, std::size_t to) {
    shrink_at_ = at_read;
    shrink_to_ = to;
  }
  // The read numbered `at_read` fails, with EIO or the failure given.
  void fail(int at_read, int error = EIO) {
    fail_at_ = at_read;
    fail_with_ = error;
  }
  int reads() const { return reads_; }

 private:
  std::string data_;
  bool sized_;
  std::size_t most_;
  std::size_t position_ = 0;
  int reads_ = 0, fail_at_ = -1, fail_with_ = EIO, shrink_at_ = -1;
  std::size_t shrink_to_ = 0;
};

}  // namespace marquil::test
