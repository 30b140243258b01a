// The pen's SGR codes worked out once for a sequence, against the codes
// applied one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player/screen/pc_pen.h"

namespace marquil::player {
namespace {

// Every code the pen knows, its neighbours, codes it does not know, and the
// largest a parameter holds.
std::vector<std::uint16_t> codes() {
  std::vector<std::uint16_t> c;
  for (std::uint16_t n = 0; n <= 50; ++n) c.push_back(n);
  for (std::uint16_t n : {90, 97, 100, 107, 255, 65535}) c.push_back(n);
  return c;
}

TEST(PcPen, ASequenceWorkedOutOnceDoesWhatItsCodesDo) {
  const std::vector<std::uint16_t> all = codes();
  for (std::size_t count : {1u, 2u}) {
    for (std::uint16_t first : all) {
      for (std::uint16_t second : count == 1 ? std::vector<std::uint16_t>{0} : all) {
        const std::uint16_t params[2] = {first, second};
        const PcPen::Change change = PcPen::change(params, count);
        for (unsigned state = 0; state < PcPen::states; ++state) {
          PcPen by_codes = PcPen::in_state(state), at_once = PcPen::in_state(state);
          by_codes.apply(params, count);
          at_once.apply(change);
          ASSERT_EQ(at_once.state(), by_codes.state())
              << "codes " << first << (count == 2 ? ";" + std::to_string(second) : "") << ", state " << state;
        }
      }
    }
  }
}

}  // namespace
}  // namespace marquil::player
