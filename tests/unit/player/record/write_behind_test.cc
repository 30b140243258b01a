#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "player/record/write_behind.h"

namespace marquil::player {
namespace {

// Keeps what it is given, on whichever thread, and fails from a given write
// on; tells whether the writes past the first came from another thread.
class Recorder final : public rt::ByteOutput {
 public:
  explicit Recorder(int fail_from = 0) : fail_from_(fail_from) {}
  int write(std::string_view bytes) override {
    ++writes;
    if (writes == 1) {
      first_thread = std::this_thread::get_id();
    } else if (std::this_thread::get_id() != first_thread) {
      elsewhere = true;
    }
    if (fail_from_ != 0 && writes >= fail_from_) return EIO;
    bytes_written += bytes;
    return 0;
  }
  std::string bytes_written;
  int writes = 0;
  std::thread::id first_thread;
  bool elsewhere = false;

 private:
  int fail_from_;
};

// Blocks of many sizes, one letter each, in turn: what the output holds
// tells their order and whether any was cut.
std::string block_text(int i) {
  return std::string(static_cast<std::size_t>(1 + i * 997 % 70'000), char('a' + i % 26));
}

TEST(WriteBehind, BlocksArriveWholeAndInOrderTheFirstAtOnce) {
  Recorder out;
  WriteBehind behind(out);
  std::string expected;
  for (int round = 0; round < 2; ++round) {  // finish() ends the thread; writes after it start another
    OutputBlock block;
    for (int i = 0; i < 40; ++i) {
      block.append(block_text(i));
      expected += block_text(i);
      ASSERT_EQ(behind.write(block), 0);
      EXPECT_EQ(block.size(), 0u);
      // The first made by the caller, before write() returned.
      if (i == 0) {
        EXPECT_EQ(out.bytes_written, expected);
      }
    }
    ASSERT_EQ(behind.finish(), 0);
    EXPECT_EQ(out.bytes_written, expected);
  }
  EXPECT_TRUE(out.elsewhere);
}

TEST(WriteBehind, AFailureIsToldAndNothingIsWrittenAfterIt) {
  for (const int fail_from : {1, 2, 5}) {
    Recorder out(fail_from);
    WriteBehind behind(out);
    OutputBlock block;
    int told = 0;
    for (int i = 0; i < 20 && told == 0; ++i) {
      block.append(block_text(i));
      told = behind.write(block);
    }
    // The first write's failure at once; a later one by the next write.
    EXPECT_EQ(told, EIO) << fail_from;
    if (fail_from == 1) {
      EXPECT_EQ(out.writes, 1);
    }
    EXPECT_EQ(behind.finish(), EIO) << fail_from;
    EXPECT_EQ(out.writes, fail_from) << "nothing after the failure";
    block.append("more");
    EXPECT_EQ(behind.write(block), EIO);
    EXPECT_EQ(out.writes, fail_from);
  }
}

}  // namespace
}  // namespace marquil::player
