/*
 * Passes blocks one at a time from the caller to a background thread. Under the mutex a block is
 * swapped into writing_, and busy_ marks it as the thread's until its write returns. Both sides
 * wait on the one condition variable, so a caller that gathers faster than the output takes blocks
 * is held in write().
 */
#include "player/record/write_behind.h"

#include <system_error>
#include <utility>

#include "runtime/background_thread.h"

namespace marquil::player {

WriteBehind::~WriteBehind() { finish(); }

int WriteBehind::write(OutputBlock& block) {
  if (!wrote_ || !thread_.joinable()) {
    if (error_ == 0) error_ = output_.write(block.bytes());
    block.clear();
    if (!wrote_ && error_ == 0) {
      wrote_ = true;
      try {
        thread_ = rt::start_background_thread([this] { run(); });
      } catch (const std::system_error&) {
        // Every write stays the caller's.
      }
    }
    return error_;
  }
  std::unique_lock lock(mutex_);
  wait_idle(lock);
  if (error_ != 0) {
    block.clear();
    return error_;
  }
  std::swap(block, writing_);
  block.clear();
  busy_ = true;
  changed_.notify_all();
  return 0;
}

int WriteBehind::finish() {
  if (thread_.joinable()) {
    {
      std::unique_lock lock(mutex_);
      wait_idle(lock);
      stop_ = true;
      changed_.notify_all();
    }
    thread_.join();
    stop_ = false;
  }
  // A write after this is again the caller's own, and starts a new thread.
  wrote_ = false;
  return error_;
}

void WriteBehind::wait_idle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !busy_; });
}

void WriteBehind::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stop_; });
    if (!busy_) return;
    // The write runs unlocked; busy_ keeps the caller from swapping writing_ meanwhile.
    lock.unlock();
    const int e = output_.write(writing_.bytes());
    lock.lock();
    if (error_ == 0) error_ = e;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace marquil::player
