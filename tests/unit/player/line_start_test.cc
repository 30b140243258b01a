#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/line_start.h"

namespace marquil::player {
namespace {

TEST(LineStart, FollowsTheCursorToAndFromTheStartOfALine) {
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
    LineStart lines;
    std::string all;
    for (const std::string& p : c.pieces) {
      lines.feed(p);
      all += p;
    }
    EXPECT_EQ(lines.at_line_start(), c.at_start) << all;
  }
}

}  // namespace
}  // namespace marquil::player
