// marqplay's files on Windows, in a folder of the test's own.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "runtime/win32/atomic_file.h"
#include "runtime/win32/file_io.h"
#include "support/memory_input.h"
#include "unit/runtime/win32/temp_folder.h"

namespace marquil::test {
namespace {

namespace fs = std::filesystem;

// Many errors share one errno: a missing file, a missing folder and a malformed name are all
// ENOENT. ERROR_NO_DATA goes with the broken pipe because Windows gives it for a write to a pipe
// that is being closed.
TEST(ErrnoForError, WindowsErrorsAsTheCRuntimeNamesThem) {
  struct Case {
    unsigned long error;
    int errno_value;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT},
      {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_INVALID_NAME, ENOENT},
      {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_SHARING_VIOLATION, EACCES},
      {ERROR_INVALID_HANDLE, EBADF},
      {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
      {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
      {ERROR_ALREADY_EXISTS, EEXIST},
      {ERROR_DIRECTORY, ENOTDIR},
      {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
      {ERROR_WRITE_PROTECT, EROFS},
      {ERROR_DISK_FULL, ENOSPC},
      {ERROR_HANDLE_DISK_FULL, ENOSPC},
      {ERROR_FILE_TOO_LARGE, EFBIG},
      {ERROR_BROKEN_PIPE, EPIPE},
      {ERROR_NO_DATA, EPIPE},
      {ERROR_INVALID_PARAMETER, EINVAL},
      {ERROR_NOT_READY, ENXIO},
      {ERROR_GEN_FAILURE, EIO},
      {ERROR_CRC, EIO},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::errno_for_error(c.error), c.errno_value) << c.error;
}

class Win32FileIo : public TempFolder {
 protected:
  // Reads from the current position until a read returns no bytes. The error is not looked at, so
  // a read that fails shows only as bytes missing from the result.
  static std::string read_all(rt::ByteInput& in) {
    std::string bytes;
    // Smaller than the test files, so ten bytes take several reads, each going on where the last
    // one stopped.
    char buffer[5];
    for (rt::BytesRead r; (r = in.read(buffer, sizeof buffer)).count > 0;) bytes.append(buffer, r.count);
    return bytes;
  }
};

TEST_F(Win32FileIo, AFileHasItsSizeAndIsReadFromAnyOffset) {
  // A name outside ASCII, given in UTF-8. The literal is split because the hex escape would
  // otherwise take the letter e as one more digit.
  const std::string art =
      "Gr\xC3\xBC\xC3\x9F"
      "e.ans";
  write_file(art, "0123456789");
  rt::Opened<rt::FileInput> in = rt::open_input(name(art));
  ASSERT_EQ(in.error, 0);
  EXPECT_EQ(in.stream->size(), 10u);
  EXPECT_EQ(in.stream->seek(6), 0);
  EXPECT_EQ(read_all(*in.stream), "6789");
  // The end has been reached by now; seeking back must make the whole file readable again.
  EXPECT_EQ(in.stream->seek(0), 0);
  EXPECT_EQ(read_all(*in.stream), "0123456789");

  fs::create_directory(path("sub"));
  // Windows refuses to open a folder as a file with an access error, which by the table above
  // would be EACCES, so EISDIR has to be told apart from it.
  EXPECT_EQ(rt::open_input(name("sub")).error, EISDIR);
  EXPECT_EQ(rt::open_input(name("missing.ans")).error, ENOENT);
  EXPECT_EQ(rt::open_input(name("nodir\\missing.ans")).error, ENOENT);
  EXPECT_EQ(rt::create_output(name("sub")).error, EISDIR);
  EXPECT_EQ(rt::create_output(name("nodir\\out.cast")).error, ENOENT);
}

TEST_F(Win32FileIo, AnOutputIsCreatedOrEmptied) {
  // Longer than what is written below, so old bytes that were not cut off would show after the new
  // ones.
  write_file("out.cast", std::string(100, 'o'));
  for (int pass = 0; pass < 2; ++pass) {
    rt::Opened<rt::FileOutput> out = rt::create_output(name("out.cast"));
    ASSERT_EQ(out.error, 0);
    EXPECT_EQ(out.stream->write("new"), 0);
  }
  EXPECT_EQ(read_file("out.cast"), "new");
}

// A recording's file: the old one stays until the new one is whole, and a
// recording that is never committed leaves nothing; NUL is written in place.
TEST_F(Win32FileIo, AnAtomicOutputReplacesTheFileOnlyAtItsCommit) {
  const auto files = [this] { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); };
  write_file("out.cast", "old");
  {
    rt::Opened<rt::AtomicOutput> out = rt::create_atomic_output(name("out.cast"));
    ASSERT_EQ(out.error, 0);
    EXPECT_EQ(out.stream->write("new"), 0);
    EXPECT_EQ(read_file("out.cast"), "old");
    EXPECT_EQ(out.stream->commit(), 0);
  }
  EXPECT_EQ(read_file("out.cast"), "new");
  // Counted after the block has destroyed the output, when nothing it made beside out.cast may be
  // left.
  EXPECT_EQ(files(), 1);
  // One name exists and the other does not. Both outputs are destroyed without a commit, so
  // out.cast keeps its bytes and new.cast never appears.
  for (const std::string other : {"out.cast", "new.cast"}) {
    rt::Opened<rt::AtomicOutput> out = rt::create_atomic_output(name(other));
    ASSERT_EQ(out.error, 0);
    EXPECT_EQ(out.stream->write("part of it"), 0);
  }
  EXPECT_EQ(read_file("out.cast"), "new");
  EXPECT_EQ(files(), 1);
  rt::Opened<rt::AtomicOutput> null = rt::create_atomic_output("NUL");
  ASSERT_EQ(null.error, 0);
  EXPECT_EQ(null.stream->write("nothing"), 0);
  EXPECT_EQ(null.stream->commit(), 0);
  fs::create_directory(path("sub"));
  EXPECT_EQ(rt::create_atomic_output(name("sub")).error, EISDIR);
  EXPECT_EQ(rt::create_atomic_output(name("nodir\\out.cast")).error, ENOENT);
}

TEST_F(Win32FileIo, SameFileHoweverItIsNamed) {
  write_file("in.ans", "art");
  write_file("other.ans", "art");
  // A hard link is a second name for the same file, so comparing paths cannot match it; the
  // identity of the file has to be compared.
  fs::create_hard_link(path("in.ans"), path("hard.ans"));
  for (std::string other : {"in.ans", "IN.ANS", ".\\in.ans", "hard.ans"})
    EXPECT_TRUE(rt::same_file(name(other), name("in.ans"))) << other;
  // Equal bytes do not make two names the same file, and a name with no file behind it matches
  // nothing.
  EXPECT_FALSE(rt::same_file(name("other.ans"), name("in.ans")));
  EXPECT_FALSE(rt::same_file(name("missing.cast"), name("in.ans")));
}

TEST_F(Win32FileIo, ASpooledInputHasASizeAndGoesAwayWithItsStream) {
  const auto files_in_temp = [] {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path())) n += e.is_regular_file();
    return n;
  };
  const std::size_t before = files_in_temp();
  // The last three bytes start at offset 100000, so the size, the seek and the final read together
  // show that the copy reaches the end of the input.
  MemoryInput pipe(std::string(100000, 'p') + "end", false, 4096);
  {
    rt::Opened<rt::FileInput> copy = rt::spool_input(pipe);
    ASSERT_EQ(copy.error, 0);
    EXPECT_EQ(copy.stream->size(), 100003u);
    EXPECT_EQ(copy.stream->seek(100000), 0);
    EXPECT_EQ(read_all(*copy.stream), "end");
  }
  // The copy's stream ended with the block, and its file must be gone without any call to remove
  // it.
  EXPECT_EQ(files_in_temp(), before);

  MemoryInput failing("bytes", false, 2);
  failing.fail(2);
  // An input that fails during the copying hands its error on, and the partly filled file must not
  // stay behind either.
  EXPECT_EQ(rt::spool_input(failing).error, EIO);
  EXPECT_EQ(files_in_temp(), before);
}

// A read that waits on an empty pipe gives way to a key; bytes that are
// there are read first.
TEST_F(Win32FileIo, AReadThatWaitsOnAPipeGivesWayToAKey) {
  HANDLE read_end, write_end;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  rt::FileInput in(read_end, true);
  EXPECT_FALSE(in.size());
  int looks = 0;
  // Plays the keyboard and reports a key on the third look. Nobody has written to the pipe yet, so
  // the read must keep asking while it waits; a single look at the start would leave it waiting.
  in.wake_on([&] { return ++looks >= 3; });
  char buffer[16];
  rt::BytesRead r = in.read(buffer, sizeof buffer);
  EXPECT_EQ(r.error, rt::key_pressed);
  EXPECT_EQ(looks, 3);
  DWORD written;
  ASSERT_TRUE(WriteFile(write_end, "art", 3, &written, nullptr));
  // The wake function would now say yes at once, as looks is already 3. The bytes still come back,
  // so the pipe has to be checked before the key.
  r = in.read(buffer, sizeof buffer);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(std::string(buffer, r.count), "art");
  CloseHandle(write_end);
  // With the pipe empty and its only write end closed, Windows reports a broken pipe. The read
  // must turn that into a plain end of input, no bytes and no error, and not into a key either.
  r = in.read(buffer, sizeof buffer);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.count, 0u);
}

}  // namespace
}  // namespace marquil::test
