// Room on the disk set aside for an output file: the stream is the same
// whether or not the filesystem gives it, and a run leaves no blocks
// allocated past the end of its file, however it ends; a kill that no
// handler outlives leaves at most one step of them.
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <vector>

#include "e2e/harness.h"
#include "runtime/posix/disk_reservation.h"

namespace marquil::test {
namespace {

// Whether the filesystem under a directory sets room aside at all; where it
// does not, nothing is ever given back and there is nothing to check.
bool sets_room_aside(const std::string& dir) {
  std::string probe = dir + "/probe";
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool done = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0;
  ::close(fd);
  ::unlink(probe.c_str());
  return done;
}

struct Allocation {
  long long size = -1;
  long long allocated = -1;     // bytes in the data blocks the file holds
  long long whole_blocks = -1;  // bytes in the blocks its size needs
};

// The bytes in the file's extents, room set aside past its end among them.
// Not st_blocks: that counts the filesystem's own blocks for the file too,
// such as the extent tree that ext4 gives a file written in more than four
// pieces, as it is on a disk busy with other writers. -1 where the
// filesystem cannot tell.
long long extent_bytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  long long bytes = 0;
  std::vector<char> buffer(sizeof(fiemap) + 64 * sizeof(fiemap_extent));
  auto* map = reinterpret_cast<fiemap*>(buffer.data());
  for (std::uint64_t start = 0;;) {
    *map = {};
    map->fm_start = start;
    map->fm_length = FIEMAP_MAX_OFFSET - start;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = 64;
    if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0) {
      bytes = -1;
      break;
    }
    if (map->fm_mapped_extents == 0) break;
    const fiemap_extent& last = map->fm_extents[map->fm_mapped_extents - 1];
    for (std::uint32_t i = 0; i < map->fm_mapped_extents; ++i)
      bytes += static_cast<long long>(map->fm_extents[i].fe_length);
    if (last.fe_flags & FIEMAP_EXTENT_LAST) break;
    start = last.fe_logical + last.fe_length;
  }
  ::close(fd);
  return bytes;
}

Allocation allocation_of(const std::string& path) {
  struct stat st = {};
  if (::stat(path.c_str(), &st) != 0) return {};
  const long long block = st.st_blksize;
  const long long extents = extent_bytes(path);
  return {st.st_size, extents >= 0 ? extents : static_cast<long long>(st.st_blocks) * 512,
          (st.st_size + block - 1) / block * block};
}

std::string text(std::size_t size) {
  std::string s;
  while (s.size() < size) s += "All work and no play makes Jack a dull boy.\r\n";
  s.resize(size);
  return s;
}

class DiskRoom : public E2E {
 protected:
  void SetUp() override {
    E2E::SetUp();
    if (!sets_room_aside(dir.path())) GTEST_SKIP() << "the filesystem under " << dir.path() << " sets no room aside";
  }
};

// A filesystem that cannot set room aside, or has not that much left, makes
// no difference to the stream or to how the run ends.
TEST_P(DiskRoom, StreamIsTheSameWhereTheRoomIsRefused) {
  dir.write("in.txt", text(100001));
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"in.txt", "out.ans"}, {"in.txt", "out.ans", "4", "/F"}}) {
    SCOPED_TRACE(::testing::PrintToString(words));
    std::string given;
    for (int refusal : {0, EOPNOTSUPP, ENOSPC}) {
      SCOPED_TRACE(refusal);
      RunOptions o;
      o.refuse_fallocate = refusal;
      RunResult r = run(words, o);
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(r.out, echo(words));
      std::string out = dir.read("out.ans");
      Allocation a = allocation_of(dir.file("out.ans"));
      EXPECT_LE(a.allocated, a.whole_blocks);
      if (refusal == 0) {
        given = out;
        continue;
      }
      // The title's colours are drawn at random; all after it is fixed.
      ASSERT_EQ(out.size(), given.size());
      EXPECT_EQ(out.substr(0, opening_sequence.size()), opening_sequence);
      const std::size_t ticker = opening_sequence.size() + standard_title_size;
      EXPECT_TRUE(out.compare(ticker, std::string::npos, given, ticker) == 0);
    }
  }
}

// While the run lasts, the file holds room for the whole stream; a run that
// ends early gives back what it did not use, whether a block it could not
// write ends it with a runtime error or Ctrl-C ends it while the error line
// waits to be written.
TEST_P(DiskRoom, RunEndedEarlyGivesTheRoomBack) {
  struct Case {
    const char* what;
    int signal;
    int exit_code;
  };
  const Case cases[] = {{"runtime error", 0, 101}, {"Ctrl-C", SIGINT, 255}};
  const std::size_t block = 32768;
  dir.write("in.txt", text(65536));
  const long long stream = 8 + standard_title_size + 65536 / 2 * 56 + 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions o;
    o.file_size_limit = 3 * block;  // the fourth block fails, with EFBIG as on a full disk
    Allocation held;
    o.at_second_write = [&](int pid) {  // the first was the echo
      held = allocation_of(dir.file("out.ans"));
      if (c.signal != 0) ::kill(pid, c.signal);
    };
    RunResult r = run({"in.txt", "out.ans"}, o);
    EXPECT_EQ(r.exit_code, c.exit_code);
    if (c.signal == 0) {
      EXPECT_NE(r.out.find("Runtime error 101 at "), std::string::npos) << r.out;
    }
    EXPECT_EQ(held.size, 3 * block);
    EXPECT_GE(held.allocated, stream);
    Allocation after = allocation_of(dir.file("out.ans"));
    EXPECT_EQ(after.size, 3 * block);
    EXPECT_LE(after.allocated, after.whole_blocks);
  }
}

// The room reaches at most one step past what has been written, however
// long the stream: a run held at its runtime error line holds no more, and
// SIGKILL, which gives no handler the chance to give the room back, leaves
// no more past the end of the file.
TEST_P(DiskRoom, RoomReachesAtMostOneStepPastTheWrites) {
  struct Case {
    const char* what;
    int signal;
  };
  const Case cases[] = {{"runtime error", 0}, {"SIGKILL", SIGKILL}};
  const long long block = 32768;
  const auto step = static_cast<long long>(rt::disk_reservation::step);
  // A delay of 510 writes 283 bytes for every byte of the input: over two
  // steps of stream.
  const std::size_t input = 512 * 1024;
  ASSERT_GT(static_cast<long long>(input) * 283, 2 * step);
  dir.write("in.txt", text(input));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions o;
    o.file_size_limit = 3 * block;
    Allocation held;
    o.at_second_write = [&](int pid) {
      held = allocation_of(dir.file("out.ans"));
      if (c.signal != 0) ::kill(pid, c.signal);
    };
    RunResult r = run({"in.txt", "out.ans", "510"}, o);
    EXPECT_EQ(r.signal, c.signal);
    EXPECT_EQ(held.size, 3 * block);
    EXPECT_GE(held.allocated, step);
    EXPECT_LE(held.allocated, held.whole_blocks + step);
    Allocation after = allocation_of(dir.file("out.ans"));
    EXPECT_EQ(after.size, 3 * block);
    EXPECT_LE(after.allocated, after.whole_blocks + (c.signal == SIGKILL ? step : 0));
  }
}

MARQUIL_BOTH_BUILDS(DiskRoom);

}  // namespace
}  // namespace marquil::test
