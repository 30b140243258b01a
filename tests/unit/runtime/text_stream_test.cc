// The stream layer against the in-memory platform: buffering, the pending
// I/O result, reading to the end, and the runtime error line.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "runtime/text_stream.h"
#include "support/fake_platform.h"

namespace marquil::test {
namespace {

using Writes = std::vector<std::string>;

// Each test gets a fresh FakePlatform and starts and ends with no pending result. That result is
// global, so one left over would make the next test's reads and writes do nothing.
class TextStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::install_platform(p);
    rt::pending_io_result = 0;
  }
  void TearDown() override { rt::pending_io_result = 0; }

  // Calling io_result both checks the opening and clears the result. ASSERT_EQ returns only from
  // this helper, so the calling test goes on after a failure.
  void open_reading(rt::TextStream& s, const std::string& name, const std::string& bytes) {
    p.files[name].bytes = bytes;
    rt::assign(s, name);
    rt::reset(s);
    ASSERT_EQ(rt::io_result(), 0);
  }
  // The device flag must be set before the opening. It makes end_write send what is held; for a
  // disk file the bytes stay in the buffer.
  void open_writing(rt::TextStream& s, const std::string& name, bool device) {
    p.files[name].device = device;
    rt::assign(s, name);
    rt::rewrite(s);
    ASSERT_EQ(rt::io_result(), 0);
  }
  // Everything read up to the first 26, which stays unread.
  static std::string read_to_end(rt::TextStream& s) {
    // Needs a stream open for reading and no pending result: otherwise at_end_of_input answers
    // false and the loop would not end.
    std::string got;
    while (!rt::at_end_of_input(s)) got += rt::read_char(s);
    return got;
  }

  FakePlatform p;
};

TEST_F(TextStreamTest, ReadGivesEveryByteThenTwentySixWithoutAdvancing) {
  rt::TextStream in;
  open_reading(in, "in",
               "\r\n\x1a"
               "X");
  EXPECT_EQ(rt::read_char(in), '\r');
  EXPECT_EQ(rt::read_char(in), '\n');
  EXPECT_TRUE(rt::at_end_of_input(in));  // the next byte is 26
  EXPECT_TRUE(rt::at_end_of_input(in));  // and the test took nothing
  EXPECT_EQ(rt::read_char(in), '\x1a');  // a 26 in the data is read like any byte
  EXPECT_FALSE(rt::at_end_of_input(in));
  EXPECT_EQ(rt::read_char(in), 'X');
  // At the real end each read gives 26 again and sets no error, unlike the 26 in the data, which
  // one read takes.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(rt::at_end_of_input(in));
    EXPECT_EQ(rt::read_char(in), '\x1a');
  }
  EXPECT_EQ(rt::io_result(), 0);
}

TEST_F(TextStreamTest, EmptyInputIsAtItsEnd) {
  rt::TextStream in;
  open_reading(in, "in", "");
  EXPECT_TRUE(rt::at_end_of_input(in));
  EXPECT_EQ(rt::read_char(in), '\x1a');
  EXPECT_EQ(rt::io_result(), 0);
}

TEST_F(TextStreamTest, RefillsAcrossBufferBoundariesWithoutLosingBytes) {
  const std::string data =
      "abc\x1a"
      "defgh\x1aij";
  // The sizes move each 26 about in the buffer: with 4 the first one ends the first buffer, with 3
  // it starts the second.
  for (std::size_t size : {1u, 2u, 3u, 4u, 5u, 16384u}) {
    rt::TextStream in;
    char buffer[16384];
    open_reading(in, "in", data);
    rt::set_buffer(in, buffer, size);
    std::string got = read_to_end(in);
    // Takes the 26 at which read_to_end stopped; without this the next call would stop at once and
    // add nothing.
    got += rt::read_char(in);
    got += read_to_end(in);
    got += rt::read_char(in);
    got += read_to_end(in);
    EXPECT_EQ(got, data) << "buffer of " << size;
    EXPECT_EQ(rt::read_char(in), '\x1a') << "buffer of " << size;
    EXPECT_EQ(rt::io_result(), 0);
  }
}

TEST_F(TextStreamTest, DiskFileIsWrittenOnlyWhenTheBufferFillsAndAtTheClose) {
  rt::TextStream out;
  char buffer[4];
  open_writing(out, "out", false);
  rt::set_buffer(out, buffer, sizeof buffer);
  FakeFile& f = p.files["out"];

  // Ten bytes fill the 4-byte buffer twice. The last two stay held, also through the end_write
  // below, since this is not a device.
  rt::write_text(out, "abcdefghij");
  EXPECT_EQ(f.writes, (Writes{"abcd", "efgh"}));
  rt::end_write(out);
  rt::write_line_end(out);  // "ij\r\n" fills the buffer exactly
  EXPECT_EQ(f.writes, (Writes{"abcd", "efgh", "ij\r\n"}));
  // "x-7" is one byte short of a full buffer, so it goes out only at the close.
  rt::write_char(out, 'x');
  rt::write_number(out, -7);
  rt::end_write(out);
  EXPECT_EQ(f.writes.size(), 3u);
  rt::close(out);
  EXPECT_EQ(f.writes, (Writes{"abcd", "efgh", "ij\r\n", "x-7"}));
  EXPECT_EQ(f.bytes, "abcdefghij\r\nx-7");
  EXPECT_EQ(rt::io_result(), 0);
}

TEST_F(TextStreamTest, DeviceGetsOneWritePerEndOfWrite) {
  rt::TextStream out;
  open_writing(out, "dev", true);
  FakeFile& f = p.files["dev"];

  // Three calls build one escape sequence, which the device gets whole, in the single write that
  // end_write makes.
  rt::write_text(out, "\x1b[");
  rt::write_number(out, 0);
  rt::write_char(out, 'm');
  EXPECT_TRUE(f.writes.empty());
  rt::end_write(out);
  rt::end_write(out);  // nothing held: no empty write
  // A line end closes its own write group: CR LF goes out with no end_write after it, and apart
  // from the text that follows.
  rt::write_line_end(out);
  rt::write_text(out, std::string(300, 'z'));  // more than the 128-byte buffer holds
  rt::end_write(out);
  // The 300 bytes go out as 128 + 128 + 44: two full buffers, then the rest at end_write.
  EXPECT_EQ(f.writes, (Writes{"\x1b[0m", "\r\n", std::string(128, 'z'), std::string(128, 'z'), std::string(44, 'z')}));
  rt::write_number(out, 2147483647);
  rt::close(out);
  EXPECT_EQ(f.writes.back(), "2147483647");
  EXPECT_EQ(rt::io_result(), 0);
}

// The null device takes the bytes of every write group, a full buffer and
// the close without a single write call, and nothing fails.
TEST_F(TextStreamTest, NullDeviceIsWrittenNothing) {
  rt::TextStream out;
  // Set ahead of the opening; open_writing changes only the device flag of this entry, so the mark
  // stays.
  p.files["NUL"].discards = true;
  open_writing(out, "NUL", true);
  rt::write_text(out, "\x1b[0m");
  rt::end_write(out);
  rt::write_text(out, std::string(300, 'z'));  // more than the 128-byte buffer holds
  rt::write_line_end(out);
  rt::write_char(out, 'x');
  rt::close(out);
  EXPECT_TRUE(p.files["NUL"].writes.empty());
  EXPECT_EQ(rt::io_result(), 0);
}

TEST_F(TextStreamTest, PendingResultSkipsReadsWritesAndTestsButNotOpeningsAndCloses) {
  rt::TextStream in, out, later;
  open_reading(in, "in", "A");
  open_writing(out, "dev", true);
  // Held before the result is set, so it survives: the last end_write sends this byte and nothing
  // of "bc", 'd' or 42.
  rt::write_char(out, 'a');
  rt::pending_io_result = 5;

  EXPECT_EQ(rt::read_char(in), '\x1a');
  EXPECT_FALSE(rt::at_end_of_input(in));
  rt::write_text(out, "bc");
  rt::write_char(out, 'd');
  rt::write_number(out, 42);
  rt::write_line_end(out);
  rt::end_write(out);
  EXPECT_TRUE(p.files["dev"].writes.empty());
  EXPECT_EQ(rt::pending_io_result, 5);

  // Opened step by step, because open_reading calls io_result and so would clear the 5 that has to
  // stay pending here.
  p.files["other"].bytes = "z";
  rt::assign(later, "other");
  rt::reset(later);
  EXPECT_EQ(later.mode, rt::Mode::reading);
  rt::close(in);
  EXPECT_EQ(in.mode, rt::Mode::closed);
  EXPECT_EQ(p.calls.back(), "close in");

  EXPECT_EQ(rt::io_result(), 5);
  EXPECT_EQ(rt::io_result(), 0);  // reading the result clears it
  // Nothing was taken while the result was pending.
  EXPECT_EQ(rt::read_char(later), 'z');
  rt::end_write(out);
  EXPECT_EQ(p.files["dev"].writes, Writes{"a"});
}

TEST_F(TextStreamTest, FailedOperationsSetTheirResults) {
  rt::TextStream in, out, never;
  open_reading(in, "in", "abc");
  open_writing(out, "out", false);
  rt::write_text(out, "held");

  rt::close(never);
  EXPECT_EQ(rt::io_result(), rt::not_open);
  rt::close(in);
  rt::close(in);
  EXPECT_EQ(rt::io_result(), rt::not_open);

  // A writing stream with bytes in its buffer gives none of them to a read.
  EXPECT_EQ(rt::read_char(out), '\x1a');
  // This call clears the result, so the same value after the end test below shows that the test
  // set it anew.
  EXPECT_EQ(rt::io_result(), rt::not_open_for_input);
  EXPECT_FALSE(rt::at_end_of_input(out));
  EXPECT_EQ(rt::io_result(), rt::not_open_for_input);

  rt::TextStream reading;
  open_reading(reading, "in", "abc");
  rt::write_char(reading, 'x');
  EXPECT_EQ(rt::io_result(), rt::not_open_for_output);
  rt::write_text(reading, "xyz");
  EXPECT_EQ(rt::io_result(), rt::not_open_for_output);
  EXPECT_EQ(rt::read_char(reading), 'a');  // the failed writes left the input alone

  p.files.erase("missing");
  rt::assign(never, "missing");
  rt::reset(never);
  EXPECT_EQ(rt::io_result(), 2);
  EXPECT_EQ(never.mode, rt::Mode::closed);
}

TEST_F(TextStreamTest, FailedWriteBecomesThePendingResult) {
  rt::TextStream out;
  open_writing(out, "full", true);
  // The limit counts all bytes taken: "ab" fits, but "cd" would make 4, and none of it is stored.
  p.files["full"].write_limit = 3;
  p.files["full"].write_result = 160;
  rt::write_text(out, "ab");
  rt::end_write(out);
  rt::write_text(out, "cd");
  rt::end_write(out);
  EXPECT_EQ(rt::pending_io_result, 160);
  // This byte would still fit the limit of 3; it is the pending 160 that keeps it out.
  rt::write_text(out, "e");
  rt::end_write(out);
  EXPECT_EQ(p.files["full"].bytes, "ab");
  EXPECT_EQ(rt::io_result(), 160);
}

// Three digits are the least, not the most: 2 shows as 002 and 1000 keeps all four. The location
// splits into its upper and lower 16 bits, so 0x000697D1 is 0006:97D1.
TEST(RuntimeErrorLine, CodeInThreeDigitsAndTheLocationInHex) {
  EXPECT_EQ(rt::runtime_error_line(101, 0x000697D1), "Runtime error 101 at 0006:97D1.\r\n");
  EXPECT_EQ(rt::runtime_error_line(2, 0xABCD), "Runtime error 002 at 0000:ABCD.\r\n");
  EXPECT_EQ(rt::runtime_error_line(160, 0x12345678), "Runtime error 160 at 1234:5678.\r\n");
  EXPECT_EQ(rt::runtime_error_line(1000, 0xFFFFFFFF), "Runtime error 1000 at FFFF:FFFF.\r\n");
}

TEST_F(TextStreamTest, IoCheckEndsTheProcessWithTheLineAndTheCodeModulo256) {
  struct Case {
    std::uint16_t code;
    int exit_code;
    std::string shown;
  };
  // The exit code keeps the low eight bits, so 260 ends with 4 and 256 with 0, while the line
  // shows the full code.
  const Case cases[] = {{101, 101, "101"}, {3, 3, "003"}, {260, 4, "260"}, {256, 0, "256"}};
  for (const Case& c : cases) {
    p.direct_output.clear();
    rt::start_screen_stream();
    // Must come before the code is set, since a pending result makes write_text drop its text.
    rt::write_text(rt::screen_stream(), "held");  // written out on the way out
    rt::pending_io_result = c.code;
    // No case expects -1, so it shows that io_check returned without ending the process; 0 would
    // not, as code 256 exits with it.
    int exit_code = -1;
    // The fake platform throws ProcessExit where a real one would end the process, which lets the
    // loop go on.
    try {
      rt::io_check();
    } catch (const ProcessExit& e) {
      exit_code = e.code;
    }
    EXPECT_EQ(exit_code, c.exit_code) << c.code;
    // The location is an address that can differ between builds, so only its form is checked.
    EXPECT_TRUE(std::regex_match(p.direct_output,
                                 std::regex("Runtime error " + c.shown + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << p.direct_output;
    // The held text reaches the screen stream although a result was pending, a state in which a
    // plain end_write sends nothing.
    EXPECT_EQ(p.screen.writes.back(), "held");
    EXPECT_EQ(rt::pending_io_result, 0);
  }
  rt::pending_io_result = 0;
  EXPECT_NO_THROW(rt::io_check());
}

}  // namespace
}  // namespace marquil::test
