// The three failure reports and the texts for I/O results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/report.h"
#include "support/expected_texts.h"
#include "support/fake_platform.h"

namespace marquil::test {
namespace {

using Calls = std::vector<std::string>;

// One element per write the screen should get, so the tests below can compare it whole with
// screen.writes.
const Calls report_1_lines = split_lines(report_1("Invalid file handle"));

// The input is opened before the output, so a missing input must end the run with 1 while the
// output word is still untouched.
TEST(Report2, MissingInfileWithItsReasonAfterTheEcho) {
  struct Case {
    std::uint16_t open_result;  // 0: the file is not there at all
    std::string reason;
  };
  // A file that is absent must read like code 2 in the table at the end. Code 99 has no text
  // there, so the reason is empty, yet the report still comes out with all its lines.
  const Case cases[] = {{0, "File not found"},     {3, "Path not found"},   {4, "To many open files"},
                        {5, "File access denied"}, {152, "Disk not ready"}, {99, ""}};
  for (const Case& c : cases) {
    FakePlatform p;
    p.line = "Missing.TXT Out.Ans 3";
    // Indexing p.files creates the entry, and an entry is a file that exists. The guard keeps the
    // first case without one.
    if (c.open_result != 0) p.files["Missing.TXT"].open_result = c.open_result;
    EXPECT_EQ(run(p), 1);
    // The echo puts a space after the last word too, hence the blank before CR LF.
    EXPECT_EQ(p.stdout_file().bytes, "/usr/bin/marquil Missing.TXT Out.Ans 3 \r\n" + report_2("Missing.TXT", c.reason));
    // Each line is a write group of its own on a device.
    EXPECT_EQ(p.stdout_file().writes.size(), 1u + 4u);
    // Only the console stream was open, and the report closed it; nothing
    // else was opened or cleared.
    EXPECT_EQ(p.calls, (Calls{"open_write <stdout>", "open_read Missing.TXT", "close <stdout>", "close <screen>"}));
    // count() looks the name up without adding it; p.files["Out.Ans"] would create the very entry
    // this line must not find.
    EXPECT_EQ(p.files.count("Out.Ans"), 0u);
    // The screen is cleared only once both files are open, so a failed opening must leave it as it
    // was.
    EXPECT_EQ(p.screen_clears, 0);
    EXPECT_TRUE(p.direct_output.empty());
  }
}

// By now the input is open, so this report has one more file to close than report 2. The order of
// the closings is part of what is checked.
TEST(Report3, UnopenableOutfileClosesTheConsoleThenTheInput) {
  struct Case {
    std::uint16_t open_result;
    std::string reason;
  };
  // Code 1 has no text in the table, so it stands for a failure whose reason stays empty.
  const Case cases[] = {{5, "File access denied"}, {150, "Disk is write protected"}, {3, "Path not found"}, {1, ""}};
  for (const Case& c : cases) {
    FakePlatform p;
    p.line = "in.txt Read.Only";
    p.files["in.txt"].bytes = "text";
    p.files["Read.Only"].open_result = c.open_result;
    EXPECT_EQ(run(p), 1);
    EXPECT_EQ(p.stdout_file().bytes, "/usr/bin/marquil in.txt Read.Only \r\n" + report_3("Read.Only", c.reason));
    // One write for the echo and one for each of the five lines of report 3.
    EXPECT_EQ(p.stdout_file().writes.size(), 1u + 5u);
    EXPECT_EQ(p.calls, (Calls{"open_write <stdout>", "open_read in.txt", "open_write Read.Only", "close <stdout>",
                              "close in.txt", "close <screen>"}));
    // The failed opening must not count as a handle, and the input's must be given back.
    EXPECT_EQ(p.open_handles(), 0);
    EXPECT_EQ(p.screen_clears, 0);
  }
}

// The word has 300 characters. After the 17 of the path and its space, the 255-character echo has
// room for 238 of them, while the report must still show all 300.
TEST(Reports, ShowTheWordInFullWhileTheEchoIsCut) {
  const std::string long_word = "Dir/" + std::string(296, 'X');
  {
    FakePlatform p;
    p.line = long_word + " out";
    EXPECT_EQ(run(p), 1);
    // The cut falls inside the long word, so neither " out" nor the closing space appears; CR LF
    // is added after the cut and does not count toward the 255.
    std::string echo = ("/usr/bin/marquil " + long_word).substr(0, 255) + "\r\n";
    EXPECT_EQ(p.stdout_file().bytes, echo + report_2(long_word, "File not found"));
  }
  {
    FakePlatform p;
    p.line = "in " + long_word;
    // Naming the entry is enough to make an empty file that opens.
    p.files["in"];
    p.files[long_word].open_result = 3;
    EXPECT_EQ(run(p), 1);
    // With "in " ahead of it, 20 characters are used up and 235 of the long word remain.
    std::string echo = ("/usr/bin/marquil in " + long_word).substr(0, 255) + "\r\n";
    EXPECT_EQ(p.stdout_file().bytes, echo + report_3(long_word, "Path not found"));
  }
}

// A disk file gets its bytes when the 128-byte buffer fills or the stream is closed. The first
// echo has just 28 bytes, so without the close in the report the end of the text would be lost.
TEST(Reports, ReachADiskFileWithTheEchoSinceTheyCloseTheConsole) {
  FakePlatform p2;
  p2.stdout_file().device = false;
  p2.line = "none out";
  EXPECT_EQ(run(p2), 1);
  EXPECT_EQ(p2.stdout_file().bytes, "/usr/bin/marquil none out \r\n" + report_2("none", "File not found"));

  FakePlatform p3;
  p3.stdout_file().device = false;
  p3.line = "in bad";
  p3.files["in"];
  p3.files["bad"].open_result = 5;
  EXPECT_EQ(run(p3), 1);
  EXPECT_EQ(p3.stdout_file().bytes, "/usr/bin/marquil in bad \r\n" + report_3("bad", "File access denied"));
}

// Without standard output the run only loses its echo: report 1 goes to the screen, and the output
// is still produced with exit code 0.
TEST(Report1, GoesToTheScreenAndTheRunGoesOn) {
  FakePlatform p;
  p.stdout_open = false;
  p.line = "in out";
  p.files["in"].bytes = "AB";
  EXPECT_EQ(run(p), 0);
  EXPECT_EQ(p.screen.writes, report_1_lines);
  EXPECT_TRUE(p.stdout_file().bytes.empty());  // no echo, and no stop for it
  EXPECT_FALSE(p.files["out"].bytes.empty());
  EXPECT_TRUE(p.direct_output.empty());
}

// Once the console failed to open, reports 2 and 3 have nowhere to go. They must not fall back to
// the screen or raise a runtime error, but they still end the run with 1.
TEST(Report1, LaterReportsToTheConsoleAreDroppedAndStillEndWithOne) {
  {
    FakePlatform p;
    p.stdout_open = false;
    p.line = "none out";
    EXPECT_EQ(run(p), 1);
    EXPECT_EQ(p.screen.writes, report_1_lines);
    // No "close <stdout>" here, since that stream was never opened.
    EXPECT_EQ(p.calls, (Calls{"open_write <stdout>", "open_read none", "close <screen>"}));
    EXPECT_TRUE(p.direct_output.empty());
  }
  {
    FakePlatform p;
    p.stdout_open = false;
    p.line = "in bad";
    p.files["in"];
    p.files["bad"].open_result = 5;
    EXPECT_EQ(run(p), 1);
    EXPECT_EQ(p.screen.writes, report_1_lines);
    // Dropping the text of report 3 must not drop its clean-up: the input is still closed.
    EXPECT_EQ(p.calls, (Calls{"open_write <stdout>", "open_read in", "open_write bad", "close in", "close <screen>"}));
    EXPECT_EQ(p.open_handles(), 0);
    EXPECT_TRUE(p.direct_output.empty());
  }
}

TEST(Reports, FailingLineEndsTheRunWithARuntimeErrorInsteadOfOne) {
  struct Case {
    std::string line;
    // Zero makes the first report line fail; 2 and 3 make a later one fail, after part of the
    // report is already out.
    std::size_t lines_written;  // report lines that got through before the failing one
    std::uint16_t result;
  };
  const std::string echo_2 = "/usr/bin/marquil none out \r\n";
  const std::string echo_3 = "/usr/bin/marquil in bad \r\n";
  const Case cases[] = {{"none out", 0, 101}, {"none out", 2, 160}, {"in bad", 0, 101}, {"in bad", 3, 160}};
  for (const Case& c : cases) {
    FakePlatform p;
    p.line = c.line;
    // Both entries are set for both command lines. "none out" stops at its missing input and never
    // gets as far as a second file.
    p.files["in"];
    p.files["bad"].open_result = 5;
    bool second = c.line == "none out";
    std::string echo = second ? echo_2 : echo_3;
    std::string report = second ? report_2("none", "File not found") : report_3("bad", "File access denied");
    std::size_t kept = 0;
    // Moves kept past one CR LF per line, so it ends as the length of the lines that got through.
    for (std::size_t n = 0; n < c.lines_written; ++n) kept = report.find("\r\n", kept) + 2;
    // The one spare byte is less than any line with its CR LF needs, so the next line fails whole
    // and leaves nothing behind.
    p.stdout_file().write_limit = echo.size() + kept + 1;
    p.stdout_file().write_result = c.result;
    // The result of the failed write becomes the exit code, in place of the 1 a finished report
    // gives.
    EXPECT_EQ(run(p), c.result) << c.line << ' ' << c.lines_written;
    EXPECT_EQ(p.stdout_file().bytes, echo + report.substr(0, kept));
    // Only the start is compared, because an address follows "at ".
    std::string start = "Runtime error " + std::to_string(c.result) + " at ";
    EXPECT_EQ(p.direct_output.substr(0, start.size()), start);
  }
}

TEST(Report1, FailingScreenLineEndsTheRunWithARuntimeError) {
  FakePlatform p;
  p.stdout_open = false;
  p.line = "in out";
  p.files["in"];
  // Room for exactly the first line: it fits, and the second one fails.
  p.screen.write_limit = report_1_lines[0].size();
  EXPECT_EQ(run(p), 101);
  EXPECT_EQ(p.screen.writes, Calls{report_1_lines[0]});
  EXPECT_EQ(p.files.count("out"), 0u);  // the run stopped inside the report
}

// report_failure is called directly here, without run(), so the platform has to be installed by
// hand first.
TEST(ReportFailure, AnyOtherKindDoesNothing) {
  FakePlatform p;
  rt::install_platform(p);
  for (int kind : {0, 4, 255}) report_failure(static_cast<ReportKind>(kind));
  EXPECT_TRUE(p.calls.empty());
  EXPECT_TRUE(p.screen.writes.empty());
}

TEST(IoResultText, EveryCodeOfTheTableAndNothingElse) {
  struct Row {
    std::uint16_t code;
    const char* text;
  };
  const Row table[] = {
      {2, "File not found"},
      {3, "Path not found"},
      {4, "To many open files"},
      {5, "File access denied"},
      {6, "Invalid file handle"},
      {12, "Invalid file access code"},
      {15, "Invalid drive number"},
      {16, "Cannot remove current directory"},
      {17, "Cannot rename across drives"},
      {100, "Disk read error"},
      {101, "Disk write error"},
      {102, "File not assigned"},
      {103, "File not open"},
      {104, "File not open for input"},
      {105, "File not open for output"},
      {106, "Invalid numeric format"},
      {150, "Disk is write protected"},
      {151, "Unknown unit"},
      {152, "Disk not ready"},
      {153, "Unknown command"},
      {154, "CRC error in data"},
      {155, "Bad drive request structure length"},
      {156, "Disk seek error"},
      {157, "Unknown media type"},
      {158, "Sector not found"},
      {159, "Printer out of paper"},
      {160, "Device write fault"},
      {161, "Device read fault"},
      {162, "Hardware failure"},
      {200, "Division by zero"},
      {201, "Range check error"},
      {202, "Stack overflow error"},
      {203, "Heap overflow error"},
      {204, "Invalid pointer operation"},
      {205, "Floating point overflow"},
      {206, "Floating point underflow"},
      {207, "Invalid floating point operation"},
      {208, "Overlay manager not installed"},
      {209, "Overlay file read error"},
  };
  // This count, the equal count of codes with a text and the row-by-row comparison together prove
  // that no code outside the table has one.
  ASSERT_EQ(std::size(table), 39u);
  std::size_t found = 0;
  // The counter is wider than the code: a 16-bit one would wrap from 0xFFFF to 0 and the loop
  // would never end.
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    std::string_view text = io_result_text(static_cast<std::uint16_t>(code));
    if (!text.empty()) ++found;
  }
  EXPECT_EQ(found, 39u);
  for (const Row& r : table) EXPECT_EQ(io_result_text(r.code), r.text) << r.code;
  // Mostly the neighbours of the table's ranges, such as 99 and 107 around 100 to 106. 258 is 256
  // + 2, so a lookup by the low byte alone would wrongly give "File not found".
  for (std::uint16_t code : {0, 1, 7, 99, 107, 149, 163, 199, 210, 258, 0xFFFF})
    EXPECT_EQ(io_result_text(code), "") << code;
}

}  // namespace
}  // namespace marquil::test
