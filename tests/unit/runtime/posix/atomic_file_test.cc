#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "runtime/posix/atomic_file.h"
#include "support/child.h"

namespace marquil::rt {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class AtomicFile : public ::testing::TestWithParam<NewFile> {
 protected:
  test::TempDir dir;
};

// The file of the name stays as it was through the writes, takes the new
// bytes at the commit, and nothing is left beside it.
TEST_P(AtomicFile, ReplacesTheFileOnlyAtTheCommit) {
  dir.write("out", "old");
  Opened<AtomicOutput> out = create_atomic_output(dir.file("out"), GetParam());
  ASSERT_EQ(out.error, 0);
  ASSERT_EQ(out.stream->write("new bytes"), 0);
  EXPECT_EQ(dir.read("out"), "old");
  ASSERT_EQ(out.stream->commit(), 0);
  EXPECT_EQ(dir.read("out"), "new bytes");
  out.stream.reset();
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out"});
}

// Without a commit nothing is left: neither a new file nor a piece of one.
TEST_P(AtomicFile, LeavesNothingWithoutACommit) {
  dir.write("old", "old");
  for (const std::string name : {"old", "new"}) {
    Opened<AtomicOutput> out = create_atomic_output(dir.file(name), GetParam());
    ASSERT_EQ(out.error, 0);
    ASSERT_EQ(out.stream->write("part of it"), 0);
  }
  EXPECT_EQ(dir.read("old"), "old");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"old"});
}

// A signal that ends the process while a new file is written takes the new
// file with it.
TEST_P(AtomicFile, ASignalThatEndsTheProcessRemovesTheNewFile) {
  dir.write("out", "old");
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Opened<AtomicOutput> out = create_atomic_output(dir.file("out"), GetParam());
      if (out.error != 0 || out.stream->write("part of it") != 0) ::_exit(2);
      ::raise(sig);
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(dir.read("out"), "old");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out"});
  }
}

INSTANTIATE_TEST_SUITE_P(, AtomicFile, ::testing::Values(NewFile::unnamed_first, NewFile::named),
                         [](const auto& info) { return info.index == 0 ? "Unnamed" : "Named"; });

// What cannot take a new file beside it is written in place or refused as
// an ordinary opening would be.
TEST(AtomicFileNames, OthersThanRegularFiles) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  fs::create_directory(dir.file("sub"));
  EXPECT_EQ(create_atomic_output(dir.file("sub")).error, EISDIR);
  EXPECT_EQ(create_atomic_output(dir.file("nodir/out")).error, ENOENT);
  // A named pipe is written in place: its reader gets the bytes.
  pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    FILE* f = std::fopen(dir.file("fifo").c_str(), "r");
    char buffer[16] = {};
    std::size_t n = f != nullptr ? std::fread(buffer, 1, sizeof buffer - 1, f) : 0;
    ::_exit(std::string(buffer, n) == "through" ? 0 : 1);
  }
  {
    Opened<AtomicOutput> out = create_atomic_output(dir.file("fifo"));
    ASSERT_EQ(out.error, 0);
    EXPECT_EQ(out.stream->write("through"), 0);
    EXPECT_EQ(out.stream->commit(), 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"fifo", "sub"}));
}

}  // namespace
}  // namespace marquil::rt
