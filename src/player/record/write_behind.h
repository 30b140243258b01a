// Output written in blocks, each gathered in place, and the writes of the
// blocks made on a thread of their own while the next block is gathered:
// for a recording, whose making and whose writes each take about as long.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "player/record/output_block.h"
#include "runtime/byte_io.h"

namespace marquil::player {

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
