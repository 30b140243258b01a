#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/display_state.h"

namespace marquil::rt {
namespace {

std::string joined(const std::vector<std::string>& pieces) {
  std::string all;
  for (const std::string& p : pieces) all += p;
  return all;
}

TEST(DisplayState, FollowsTheCursorToAndFromTheStartOfALine) {
  struct Case {
    std::vector<std::string> pieces;
    bool at_start;
  } cases[] = {
      {{}, true},
      {{"text"}, false},
      {{"text\r\n"}, true},
      {{"text\r"}, true},
      {{"text\r\n\x1b[0m\x1b[1;33m"}, true},  // colours do not move the cursor
      {{"\r\n\t"}, false},
      {{"\r\n\xDB"}, false},
      {{"text\x1b[25;80H"}, false},  // MARQUIL's last move
      {{"text\x1b[25;80H\x1b[0m"}, false},
      {{"text\x1b[5;1H"}, true},
      {{"text\x1b[5H"}, true},
      {{"text\x1b[H"}, true},
      {{"text\x1b[;1f"}, true},
      {{"\x1b[1G"}, true},
      {{"\x1b[10G"}, false},
      {{"\r\n\x1b[3C"}, false},
      {{"text\x1b[2J"}, false},        // erasing does not move it
      {{"text\x1b[25;", "1H"}, true},  // a sequence cut between writes
      {{"\x1b[11;20H\x1b[2P"}, false},
      {{"\r\n\x1b"
        "7"},
       true},  // a two-byte sequence
  };
  for (const Case& c : cases) {
    DisplayState d;
    for (const std::string& p : c.pieces) d.feed(p);
    EXPECT_EQ(d.at_line_start(), c.at_start) << joined(c.pieces);
  }
}

// The rendition adds up as a terminal's does, and comes back as one
// sequence from the defaults.
TEST(DisplayState, FollowsTheRenditionInForce) {
  struct Case {
    std::vector<std::string> pieces;
    std::string rendition;
  } cases[] = {
      {{}, "\x1b[0m"},
      {{"text\r\n"}, "\x1b[0m"},
      {{"\x1b[34;47m"}, "\x1b[0;34;47m"},  // the ticker's bar
      // The frame: each SGR adds to what is in force.
      {{"\x1b[34m\xDB\x1b[1m\xDB\x1b[36m\x1b[1m\xDB"}, "\x1b[0;1;36m"},
      {{"\x1b[1;34m", "\x1b[0m", "\x1b[34m"}, "\x1b[0;34m"},
      {{"\x1b[1;31;44m\x1b[m"}, "\x1b[0m"},  // no number is 0
      {{"\x1b[1;31;44m\x1b[;33m"}, "\x1b[0;33m"},
      {{"\x1b[1;2m"}, "\x1b[0;2m"},
      {{"\x1b[1;22m"}, "\x1b[0m"},
      {{"\x1b[3;4;5;7;8;9m"}, "\x1b[0;3;4;5;7;8;9m"},
      {{"\x1b[3;4;5;7;8;9m\x1b[23;24;25;27;28;29m"}, "\x1b[0m"},
      {{"\x1b[6m"}, "\x1b[0;5m"},
      {{"\x1b[91;102m"}, "\x1b[0;91;102m"},
      {{"\x1b[31;42m\x1b[39m"}, "\x1b[0;42m"},
      {{"\x1b[31;42m\x1b[49m"}, "\x1b[0;31m"},
      {{"\x1b[38;5;208;48;2;1;2;3m"}, "\x1b[0;38;5;208;48;2;1;2;3m"},
      {{"\x1b[38;5;300m"}, "\x1b[0;38;5;255m"},
      {{"\x1b[32m\x1b[38;5;1m"}, "\x1b[0;38;5;1m"},
      {{"\x1b[38;5m\x1b[32m"}, "\x1b[0;32m"},  // cut short: it takes the rest
      {{"\x1b[32m\x1b[1;38;2;1;2m"}, "\x1b[0;1;32m"},
      {{"\x1b[1;3", "1;4", "4m"}, "\x1b[0;1;31;44m"},  // cut between writes
      {{"\x1b[31m\x1b[2J\x1b[11;20H\x1b[2P"}, "\x1b[0;31m"},
      {{"\x1b[31m\x1b"
        "c"},
       "\x1b[0m"},  // the terminal's reset
      // Other commands, and forms not followed, change nothing.
      {{"\x1b[31m\x1b[>4;1m"}, "\x1b[0;31m"},
      {{"\x1b[31m\x1b[0 m"}, "\x1b[0;31m"},
      {{"\x1b[31m\x1b[38:2::1:2:3m"}, "\x1b[0;31m"},
      {{"\x1b[31m\x1b[3\x1b[0m"}, "\x1b[0m"},  // ESC starts a sequence anew
  };
  for (const Case& c : cases) {
    DisplayState d;
    for (const std::string& p : c.pieces) d.feed(p);
    EXPECT_EQ(d.rendition(), c.rendition) << joined(c.pieces);
  }
}

}  // namespace
}  // namespace marquil::rt
