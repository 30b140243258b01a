// The small services under set-up: numbers, words, device names, errno
// results and upper-casing.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "driver/setup.h"
#include "runtime/device_name.h"
#include "runtime/errno_map.h"
#include "runtime/text_to_number.h"
#include "runtime/words.h"
#include "support/child.h"

namespace marquil::test {
namespace {

using namespace std::string_literals;

// A word is read as a 32-bit number, and the delay is its low 16 bits taken as signed: 40000 gives
// 40000 - 65536 = -25536, and 65538 gives 2. A word that is not wholly a number, or is too large,
// gives 0, so the result alone does not tell a failure from a real zero.
TEST(PacingCount, SpellsTheDelayOfEveryWord) {
  struct Case {
    std::string word;
    std::int16_t delay;
  };
  // Hexadecimal may fill all 32 bits, while a decimal magnitude stops at 2147483647. $FFFFFFFF is
  // therefore -1, and a minus sign before it turns that into 1.
  const Case cases[] = {
      {"5", 5},
      {"+5", 5},
      {"-3", -3},
      {"007", 7},
      {"$1f", 31},
      {"$1F", 31},
      {"32768", -32768},
      {"40000", -25536},
      {"65538", 2},
      {"70000", 4464},
      {"$FFFF", -1},
      {"$FFFFFFFF", -1},
      {"$0FFFFFFFF", -1},          // leading zeros do not count toward the 32 bits
      {"$000000000000001", 1},
      {"2147483647", -1},
      {"0000000000002147483647", -1},
      {"2147483648", 0},           // one past the largest decimal magnitude
      {"-2147483648", 0},          // the magnitude is checked before the sign
      {"$100000000", 0},           // 33 significant bits
      {"-$10", -16},
      {"-$FFFFFFFF", 1},
      {"+$7fff", 32767},
      {"5X", 0},
      {"/F", 0},
      {"10/F", 0},
      {"+", 0},
      {"-", 0},
      {"$", 0},
      {"+$", 0},
      {"$G", 0},
      {"12$", 0},
      {"", 0},
      {"0", 0},
      {"-0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pacing_count(c.word), c.delay) << "word \"" << c.word << '"';
}

TEST(TextToNumber, SkipsLeadingSpacesAndNamesTheFailingByte) {
  struct Case {
    std::string text;
    std::int32_t value;
    // Counted from 1, with 0 for success. Text that ends before any digit reports its length plus
    // one: three spaces give 4, a lone sign gives 2.
    std::size_t error_position;
  };
  // In $123456789 the ninth digit is byte 10, since the dollar sign is byte 1; in 2147483648 it is
  // the tenth digit that goes over.
  const Case cases[] = {
      {"  42", 42, 0},
      {" -$1f", -31, 0},
      {"2147483647", 2147483647, 0},
      {"-2147483647", -2147483647, 0},
      {"$80000000", INT32_MIN, 0},
      {"", 0, 1},
      {"   ", 0, 4},
      {"+", 0, 2},
      {"$", 0, 2},
      {"5X", 0, 2},
      {"4 2", 0, 2},         // only leading spaces are skipped
      {"2147483648", 0, 10}, // the digit that goes past the largest value
      {"$123456789", 0, 10}, // the ninth significant digit
      {"- 5", 0, 2},
  };
  for (const Case& c : cases) {
    rt::NumberResult r = rt::text_to_number(c.text);
    // A failed conversion must leave 0 here, not the digits read so far: 5X gives 0 and not 5.
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(r.error_position, c.error_position) << '"' << c.text << '"';
  }
}

TEST(Words, EveryByteUpTo32SeparatesAndNothingAboveDoes) {
  for (int b = 0; b <= 32; ++b) {
    std::string line = "ab"s + static_cast<char>(b) + "cd";
    EXPECT_EQ(rt::word_count(line), 2u) << "byte " << b;
    EXPECT_EQ(rt::word(line, 1), "ab") << "byte " << b;
    EXPECT_EQ(rt::word(line, 2), "cd") << "byte " << b;
  }
  // Where char is signed, 225 becomes -31 and 255 becomes -1, so a signed comparison with 32 would
  // take them for separators and count two words.
  for (int b : {33, 34, 39, 127, 128, 225, 255}) {
    std::string line = "ab"s + static_cast<char>(b) + "cd";
    EXPECT_EQ(rt::word_count(line), 1u) << "byte " << b;
    EXPECT_EQ(rt::word(line, 1), line) << "byte " << b;
  }
}

TEST(Words, RunsOfSeparatorsAndWordsPastTheCount) {
  // Runs of mixed separators stand at both ends and between words, and none may yield an empty
  // word. The space inside the quotes splits too, which makes four words of what looks like three.
  const std::string line = " \t in.TXT \t\r\n  CON\t\"a b\"  ";
  EXPECT_EQ(rt::word_count(line), 4u);
  EXPECT_EQ(rt::word(line, 1), "in.TXT");
  EXPECT_EQ(rt::word(line, 2), "CON");
  EXPECT_EQ(rt::word(line, 3), "\"a");  // no quoting
  EXPECT_EQ(rt::word(line, 4), "b\"");
  EXPECT_EQ(rt::word(line, 5), "");
  EXPECT_EQ(rt::word(line, 1000), "");
  EXPECT_EQ(rt::word(line, 0), "");  // word 0 is the program path, not on the line

  EXPECT_EQ(rt::word_count(""), 0u);
  EXPECT_EQ(rt::word_count(" \t "), 0u);
  EXPECT_EQ(rt::word("", 1), "");
}

TEST(DeviceNames, EveryNameInAnyCaseWithAnOptionalColon) {
  struct Case {
    std::string word;
    rt::DeviceKind kind;
    // Counted from 0 although the names count from 1: COM3 is unit 2 and /dev/ttyS2. AUX shares
    // unit 0 with COM1, and PRN with LPT1.
    int unit;
    std::string path;
  };
  const Case cases[] = {
      {"CON", rt::DeviceKind::console, 0, "/dev/tty"},
      {"con", rt::DeviceKind::console, 0, "/dev/tty"},
      {"Con:", rt::DeviceKind::console, 0, "/dev/tty"},
      {"NUL", rt::DeviceKind::null, 0, "/dev/null"},
      {"nul:", rt::DeviceKind::null, 0, "/dev/null"},
      {"AUX", rt::DeviceKind::serial, 0, "/dev/ttyS0"},
      {"aux:", rt::DeviceKind::serial, 0, "/dev/ttyS0"},
      {"PRN", rt::DeviceKind::printer, 0, "/dev/lp0"},
      {"pRn", rt::DeviceKind::printer, 0, "/dev/lp0"},
      {"COM1", rt::DeviceKind::serial, 0, "/dev/ttyS0"},
      {"com2", rt::DeviceKind::serial, 1, "/dev/ttyS1"},
      {"COM3:", rt::DeviceKind::serial, 2, "/dev/ttyS2"},
      {"cOm4", rt::DeviceKind::serial, 3, "/dev/ttyS3"},
      {"LPT1", rt::DeviceKind::printer, 0, "/dev/lp0"},
      {"lpt2:", rt::DeviceKind::printer, 1, "/dev/lp1"},
      {"LPT3", rt::DeviceKind::printer, 2, "/dev/lp2"},
  };
  for (const Case& c : cases) {
    auto d = rt::parse_device_name(c.word);
    // A word that is not recognised ends the test here, as the lines below dereference the
    // optional.
    ASSERT_TRUE(d.has_value()) << c.word;
    EXPECT_EQ(d->kind, c.kind) << c.word;
    EXPECT_EQ(d->unit, c.unit) << c.word;
    EXPECT_EQ(d->path(), c.path) << c.word;
  }
}

TEST(DeviceNames, NearMissesAreOrdinaryPaths) {
  // The whole word must match: a second colon, an extension, a directory or a leading space makes
  // it a path, and the digit must be 1 to 4 for COM and 1 to 3 for LPT.
  for (std::string word : {"", ":", "CO", "CONX", "CON::", "CON.TXT", "./CON", "/dev/CON", " CON", "COM0", "COM5",
                           "COM10", "COM", "LPT0", "LPT4", "LPT", "NULL", "AUX1", "PRN2", "C0N", "{ON"}) {
    EXPECT_FALSE(rt::parse_device_name(word).has_value()) << '"' << word << '"';
  }
}

TEST(ErrnoMap, EachErrorGivesTheResultTheTextsExplain) {
  struct Case {
    int error;
    rt::Operation op;
    std::uint16_t result;
  };
  using rt::Operation;
  // The operation can matter as much as the error: EIO gives 100 on a read, 101 on a write and 5
  // on an open, while EBADF gives 6 for both operations tried.
  const Case cases[] = {
      {ENOTDIR, Operation::open, 3},   {ENAMETOOLONG, Operation::open, 3}, {ELOOP, Operation::open, 3},
      {EMFILE, Operation::open, 4},    {ENFILE, Operation::open, 4},       {EACCES, Operation::open, 5},
      {EPERM, Operation::open, 5},     {EISDIR, Operation::open, 5},       {ETXTBSY, Operation::open, 5},
      {EBUSY, Operation::open, 5},     {EBADF, Operation::open, 6},        {EBADF, Operation::write, 6},
      {EINVAL, Operation::open, 12},   {EROFS, Operation::open, 150},      {ENXIO, Operation::open, 152},
      {ENODEV, Operation::open, 152},  {ENOSPC, Operation::write, 101},    {EDQUOT, Operation::write, 101},
      {EFBIG, Operation::write, 101},  {EPIPE, Operation::write, 160},     {ECONNRESET, Operation::write, 160},
      {ECONNRESET, Operation::read, 160},
      {EIO, Operation::read, 100},     {EIO, Operation::write, 101},       {EIO, Operation::open, 5},
      {EAGAIN, Operation::read, 100},  {EOVERFLOW, Operation::write, 101}, {EOVERFLOW, Operation::open, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rt::io_result_for_errno(c.error, c.op), c.result)
        << "errno " << c.error << " op " << static_cast<int>(c.op);
}

// ENOENT alone does not say which part of a path is missing, so the name is passed along and its
// directory part decides: 2 when that directory exists, 3 when it does not or is a plain file.
TEST(ErrnoMap, MissingNameIsPathNotFoundOnlyWhenItsDirectoryIsMissing) {
  TempDir dir;
  dir.write("plain", "");
  struct Case {
    std::string name;
    std::uint16_t result;
  };
  const Case cases[] = {
      {"missing.txt", 2},                              // the current directory
      {dir.file("missing.txt"), 2},
      {"/missing.txt", 2},                             // the root directory
      {dir.file("nodir/missing.txt"), 3},
      {dir.file("no/such/dirs/missing.txt"), 3},
      {dir.file("plain/missing.txt"), 3},              // the directory part is a file
  };
  for (const Case& c : cases)
    EXPECT_EQ(rt::io_result_for_errno(ENOENT, rt::Operation::open, c.name), c.result) << c.name;
}

TEST(UpcaseString, OnlyTheLettersAToZChange) {
  std::string all;
  // Byte 0 is left out so that the other 255 values fill the String255 exactly; byte b then sits
  // at index b - 1.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  String255 s(all);
  ASSERT_EQ(s.size(), 255u);
  upcase_string(s);
  ASSERT_EQ(s.size(), 255u);
  for (int b = 1; b < 256; ++b) {
    int expected = b >= 'a' && b <= 'z' ? b - 32 : b;
    // Read through unsigned char, since a signed char would turn bytes above 127 negative and they
    // would not equal expected.
    EXPECT_EQ(static_cast<unsigned char>(s[static_cast<std::size_t>(b - 1)]), expected) << "byte " << b;
  }

  String255 empty;
  upcase_string(empty);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace marquil::test
