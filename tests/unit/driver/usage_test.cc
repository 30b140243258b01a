// The usage screen for a command line of fewer than two words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expected_texts.h"
#include "support/fake_platform.h"

namespace marquil::test {
namespace {

using Calls = std::vector<std::string>;

TEST(UsageText, HasTheLengthsOfItsLayout) {
  const std::size_t lengths[] = {0, 56, 0, 54, 0, 45, 0, 64, 58, 76, 76, 59};
  ASSERT_EQ(usage_lines.size(), std::size(lengths));
  for (std::size_t i = 0; i < usage_lines.size(); ++i) EXPECT_EQ(usage_lines[i].size(), lengths[i]) << "line " << i + 1;
  for (std::size_t i = 7; i < 12; ++i) {
    EXPECT_EQ(usage_lines[i].substr(0, 9), std::string(9, ' '));
    EXPECT_EQ(usage_lines[i][44], '.') << "line " << i + 1;
    EXPECT_EQ(usage_lines[i][45], ' ') << "line " << i + 1;
    EXPECT_NE(usage_lines[i][46], ' ') << "line " << i + 1;
  }
  EXPECT_EQ(usage_text().size(), 512u);
}

TEST(Usage, FewerThanTwoWordsShowTheTextAndEndWithOne) {
  for (std::string line : {"", "   ", "in.txt", "/F", " \t/D\t "}) {
    FakePlatform p;
    p.line = line;
    EXPECT_EQ(run(p), 1) << '"' << line << '"';
    EXPECT_EQ(p.stdout_file().bytes, usage_text()) << '"' << line << '"';
    // One write per line on a device; the console stream wrote nothing.
    EXPECT_EQ(p.stdout_file().writes.size(), 12u);
    EXPECT_EQ(p.calls, (Calls{"open_write <stdout>", "open_write <stdout>", "close <stdout>", "close <screen>"}));
    EXPECT_EQ(p.screen_clears, 0);
    EXPECT_TRUE(p.screen.bytes.empty());
    EXPECT_TRUE(p.direct_output.empty());
  }
}

TEST(Usage, TwoWordsNeverShowIt) {
  FakePlatform p;
  p.line = "/F /D";
  EXPECT_EQ(run(p), 1);  // "/F" is no file: report 2
  EXPECT_EQ(p.stdout_file().bytes.find("Usage:"), std::string::npos);
  const std::string echo = "/usr/bin/marquil /F /D \r\n";
  EXPECT_EQ(p.stdout_file().bytes.substr(0, echo.size()), echo);
}

TEST(Usage, DiskFileHoldsExactlyTheText) {
  FakePlatform p;
  p.stdout_file().device = false;
  p.stdout_file().bytes = "";
  EXPECT_EQ(run(p), 1);
  EXPECT_EQ(p.stdout_file().bytes, usage_text());
  EXPECT_EQ(p.stdout_file().writes.size(), 4u);  // four full 128-byte buffers
}

TEST(Usage, FailedWriteStaysPendingAndTheExitCodeIsStillOne) {
  struct Case {
    bool device;
    std::size_t limit;
    std::size_t kept;
  };
  // On a device the first three lines (2 + 58 + 2 bytes) fit in 100; on a
  // disk file the first 128-byte block already fails.
  const Case cases[] = {{true, 100, 62}, {true, 0, 0}, {false, 100, 0}, {false, 300, 256}};
  for (const Case& c : cases) {
    FakePlatform p;
    p.stdout_file().device = c.device;
    p.stdout_file().write_limit = c.limit;
    p.line = "one";
    EXPECT_EQ(run(p), 1) << c.device << ' ' << c.limit;
    EXPECT_EQ(p.stdout_file().bytes, usage_text().substr(0, c.kept)) << c.device << ' ' << c.limit;
    EXPECT_TRUE(p.direct_output.empty());
  }
}

TEST(Usage, WithoutStandardOutputOnlyReport1IsShown) {
  FakePlatform p;
  p.stdout_open = false;
  EXPECT_EQ(run(p), 1);
  EXPECT_EQ(p.screen.bytes.substr(0, 56), "Sorry, but I wasn't able to open the CONSOL device for\r\n");
  EXPECT_TRUE(p.stdout_file().bytes.empty());
  EXPECT_TRUE(p.direct_output.empty());
}

// A terminal that shows UTF-8 gets the heading's byte 225 as the UTF-8 form
// of its glyph, U+00DF; the user's own bytes in the echo and the reports
// reach it as they are.
TEST(Usage, UtfEightTerminalShowsTheHeadingsGlyph) {
  std::string shown = usage_text();
  shown.replace(shown.find('\xE1'), 1, "\xC3\x9F");
  for (std::string line : {"", "--help"}) {
    FakePlatform p;
    p.stdout_utf8_terminal = true;
    p.line = line;
    run(p);
    EXPECT_EQ(p.stdout_file().bytes, shown) << line;
  }

  FakePlatform report;
  report.stdout_utf8_terminal = true;
  report.line = "caf\xC3\xA9.txt out.ans";
  EXPECT_EQ(run(report), 1);
  EXPECT_EQ(report.stdout_file().bytes,
            "/usr/bin/marquil caf\xC3\xA9.txt out.ans \r\n" + report_2("caf\xC3\xA9.txt", "File not found"));
}

// One word alone that asks for help or the version, exactly as GNU
// programs spell it, is answered with exit code 0; any other is the usage
// screen with exit code 1, and two words are file names.
TEST(HelpAndVersion, OnlyTheExactWordsAnswer) {
  struct Case {
    std::string line;
    int exit_code;
    std::string out;
  };
  const std::string version = std::string("marquil ") + MARQUIL_VERSION + "\n";
  const Case cases[] = {
      {"--help", 0, usage_text()}, {" -h ", 0, usage_text()},     {"--version", 0, version},
      {"-V", 0, version},          {"--HELP", 1, usage_text()},   {"-H", 1, usage_text()},
      {"-v", 1, usage_text()},     {"--versio", 1, usage_text()}, {"--help=yes", 1, usage_text()},
      {"-hV", 1, usage_text()},    {"---help", 1, usage_text()},
  };
  for (const Case& c : cases) {
    FakePlatform p;
    p.line = c.line;
    EXPECT_EQ(run(p), c.exit_code) << c.line;
    EXPECT_EQ(p.stdout_file().bytes, c.out) << c.line;
    EXPECT_EQ(p.calls, (Calls{"open_write <stdout>", "open_write <stdout>", "close <stdout>", "close <screen>"}))
        << c.line;
  }

  FakePlatform two;
  two.line = "--help --version";
  EXPECT_EQ(run(two), 1);
  EXPECT_EQ(two.stdout_file().bytes, "/usr/bin/marquil --help --version \r\n" + report_2("--help", "File not found"));
}

}  // namespace
}  // namespace marquil::test
