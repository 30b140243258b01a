// The Windows platform's files, in a folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/win32/win32_platform.h"
#include "unit/runtime/win32/temp_folder.h"

namespace marquil::test {
namespace {

namespace fs = std::filesystem;

class Win32Files : public TempFolder {
 protected:
  // The base class makes the folder first; the platform is started anew for each test, so no open
  // handle carries over.
  void SetUp() override {
    TempFolder::SetUp();
    platform.start();
  }

  // Reads in pieces of 7 bytes until one is empty. A failed read is recorded and also ends the
  // loop, which would otherwise go round for as long as the error lasted.
  std::string read_all(int handle) {
    std::string bytes;
    char buffer[7];
    for (;;) {
      rt::ReadResult r = platform.read(handle, buffer, sizeof buffer);
      EXPECT_EQ(r.result, 0);
      if (r.count == 0 || r.result != 0) return bytes;
      bytes.append(buffer, r.count);
    }
  }

  rt::Win32Platform platform;
};

// 2 is kept for a file missing from a folder that exists. A missing folder, a file used as a
// folder and a name Windows cannot accept give 3, and a folder opened as a file gives 5.
TEST_F(Win32Files, OpeningsThatFailGiveDosResults) {
  write_file("in.txt", "Hello");
  fs::create_directory(path("sub"));
  struct Case {
    std::string name;
    bool reading;
    std::uint16_t result;
  };
  const Case cases[] = {
      {name("missing.txt"), true, 2},    {name("nodir\\in.txt"), true, 3}, {name("nodir/in.txt"), true, 3},
      {name("in.txt\\in.txt"), true, 3}, {name("sub"), true, 5},           {name("nodir\\out.ans"), false, 3},
      {name("sub"), false, 5},           {name("bad\"name"), false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::OpenResult r = c.reading ? platform.open_read(c.name) : platform.open_write(c.name);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.handle, -1);
  }
  // A failed open for writing must not create the missing folder on its way.
  EXPECT_FALSE(fs::exists(path("nodir")));
}

TEST_F(Win32Files, TheInputAsOutputIsRefusedAndKeptHoweverItIsNamed) {
  write_file("in.txt", "Do not lose me");
  fs::create_directory(path("sub"));
  fs::create_hard_link(path("in.txt"), path("hard.txt"));
  // Different spellings, a detour through a folder and a hard link all lead to one file, so the
  // platform has to compare files and not names.
  for (std::string other : {"in.txt", "IN.TXT", "sub\\..\\in.txt", ".\\in.txt", "hard.txt"}) {
    SCOPED_TRACE(other);
    rt::OpenResult in = platform.open_read(name("in.txt"));
    ASSERT_EQ(in.result, 0);
    rt::OpenResult out = platform.open_write(name(other));
    EXPECT_EQ(out.result, 5);
    EXPECT_EQ(platform.close(in.handle), 0);
    // The refusal has to come before the output is emptied; a check made after that would still
    // return 5, but the text would be gone.
    EXPECT_EQ(read_file("in.txt"), "Do not lose me");
  }
  // Once the input is closed, the same file may be written.
  rt::OpenResult out = platform.open_write(name("in.txt"));
  // Only an input that is still open blocks writing. This opening succeeds and empties the file,
  // so nothing is left to read although nothing was written.
  ASSERT_EQ(out.result, 0);
  EXPECT_EQ(platform.close(out.handle), 0);
  EXPECT_EQ(read_file("in.txt"), "");
}

TEST_F(Win32Files, AnyNameWindowsAllowsOpensAsTyped) {
  const std::string names[] = {
      "Gr\xC3\xBC\xC3\x9F"
      "e.txt",                                   // Grüße
      "\xE2\x98\x83 snow \xF0\x9D\x84\x9E.ans",  // a snowman, a clef beyond the BMP
  };
  for (const std::string& n : names) {
    rt::OpenResult out = platform.open_write(name(n));
    ASSERT_EQ(out.result, 0) << n;
    EXPECT_FALSE(out.device);
    // Five letters and two bytes that a text mode could spoil: 0x1A, the old end-of-file mark, and
    // 0xDB, which is not ASCII. All 7 must arrive unchanged, on disk and when read back.
    EXPECT_EQ(platform.write(out.handle, "bytes\x1a\xdb", 7), 0);
    EXPECT_EQ(platform.close(out.handle), 0);
    EXPECT_EQ(read_file(n), "bytes\x1a\xdb");

    rt::OpenResult in = platform.open_read(name(n));
    ASSERT_EQ(in.result, 0);
    EXPECT_EQ(read_all(in.handle), "bytes\x1a\xdb");
    EXPECT_EQ(platform.close(in.handle), 0);
  }
}

TEST_F(Win32Files, AWrittenFileIsEmptiedAndNulTakesEverything) {
  write_file("out.ans", std::string(100, 'o'));
  rt::OpenResult out = platform.open_write(name("out.ans"));
  ASSERT_EQ(out.result, 0);
  EXPECT_EQ(platform.write(out.handle, "new", 3), 0);
  EXPECT_EQ(platform.close(out.handle), 0);
  EXPECT_EQ(read_file("out.ans"), "new");

  // NUL is a device in either case and with a colon: a write succeeds and leaves nothing, and a
  // read is at its end at once.
  for (const char* nul : {"NUL", "nul:"}) {
    rt::OpenResult r = platform.open_write(nul);
    ASSERT_EQ(r.result, 0) << nul;
    EXPECT_TRUE(r.device);
    EXPECT_EQ(platform.write(r.handle, "x", 1), 0);
    EXPECT_EQ(platform.close(r.handle), 0);
    r = platform.open_read(nul);
    ASSERT_EQ(r.result, 0) << nul;
    EXPECT_EQ(read_all(r.handle), "");
    EXPECT_EQ(platform.close(r.handle), 0);
  }
  EXPECT_FALSE(fs::exists(path("NUL")));
}

}  // namespace
}  // namespace marquil::test
