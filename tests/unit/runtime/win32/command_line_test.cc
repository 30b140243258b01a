/*
 * Checks how a wide Windows command line becomes UTF-8 arguments without its first word, and that
 * the running program can tell its own full path. The lines come from a table, while the path can
 * only be checked by its shape, since the folder depends on where the test runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/win32/command_line.h"

namespace marquil::test {
namespace {

TEST(CommandLine, ArgumentsAfterTheProgramsNameAsWindowsSplitsThem) {
  struct Case {
    std::wstring line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {L"marquil.exe", {}},
      {L"marquil.exe in.txt CON 4 /F", {"in.txt", "CON", "4", "/F"}},
      {L"\"C:\\Program Files\\marquil.exe\" in.txt  \t out.ans", {"in.txt", "out.ans"}},
      {L"marquil \"chapter 1.txt\" out.ans", {"chapter 1.txt", "out.ans"}},
      {L"marquil a\\\\\"b c\" d", {"a\\b c", "d"}},  // backslashes before a quote are halved
      {L"marquil x\\y\\ z", {"x\\y\\", "z"}},
      {L"marquil Gr\u00FC\u00DFe.txt \u2603",
       {"Gr\xC3\xBC\xC3\x9F"
        "e.txt",
        "\xE2\x98\x83"}},
      {L"marquil \"\"", {""}},
  };
  for (const Case& c : cases) {
    // Each wide character is cut to one char here, which garbles anything beyond ASCII; the text
    // only labels a failure.
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    EXPECT_EQ(rt::command_arguments(c.line), c.words);
  }
}

TEST(CommandLine, TheProgramsOwnPathIsWhole) {
  std::string path = rt::own_program_path();
  // An ASSERT, since with fewer than four characters size() - 4 would wrap round and substr would
  // throw.
  ASSERT_GE(path.size(), 4u);
  EXPECT_EQ(path.substr(path.size() - 4), ".exe");
  EXPECT_EQ(path[1], ':') << path;  // a drive letter under Wine as well
}

}  // namespace
}  // namespace marquil::test
