// Output written in blocks, each gathered in place, and the writes of the
// blocks made on a thread of their own while the next block is gathered:
// for a recording, whose making and whose writes each take about as long.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "runtime/byte_io.h"

namespace marquil::player {

// Bytes gathered for an output. Room is made without filling it: what is
// written in place often asks for more room than it takes.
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

// Writes blocks to an output in order, each on a thread beside the caller's
// once the first is written (the output may be made by its first write, so
// that one is the caller's own, with its failure told at once). Where no
// thread can be had, every write is the caller's.
class WriteBehind {
 public:
  explicit WriteBehind(rt::ByteOutput& output) : output_(output) {}
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Takes the block to be written, and leaves an empty one in its place
  // (one written before, its room kept). Returns 0, or the failure of this
  // write or of one before (byte_io.h); after a failure nothing more is
  // written.
  int write(OutputBlock& block);
  // Waits for the writes taken and ends the thread: 0, or the first
  // failure.
  int finish();

 private:
  void run();
  // Waits for the thread's write, holding the lock.
  void wait_idle(std::unique_lock<std::mutex>& lock);

  rt::ByteOutput& output_;
  bool wrote_ = false;  // the first block is written
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Under the mutex: the block the thread writes, whether it has one to
  // write, whether it is to end, and the first failure.
  OutputBlock writing_;
  bool busy_ = false;
  bool stop_ = false;
  int error_ = 0;
};

}  // namespace marquil::player
