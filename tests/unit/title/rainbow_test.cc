/*
 * Checks that write_rainbow gives each character its own colour escape, with the colour drawn from
 * the global rt::random_seed. The fixture opens the shared state.output_stream on a fake platform,
 * and the tests read the groups back from there. Each test sets the seed before it writes, which
 * keeps the draws repeatable.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "driver/state.h"
#include "runtime/random.h"
#include "runtime/text_stream.h"
#include "support/fake_platform.h"
#include "title/rainbow.h"

namespace marquil::test {
namespace {

using namespace std::string_literals;

// The output stream open on a device, so that every write group is one
// entry in its writes.
class Rainbow : public testing::Test {
 protected:
  void SetUp() override {
    // The platform goes in first, so that the rewrite below opens the file held in p.
    rt::install_platform(p);
    reset_program_state();
    p.files["out"].device = true;
    rt::assign(state.output_stream, "out");
    rt::rewrite(state.output_stream);
    ASSERT_EQ(rt::io_result(), 0);
  }
  const std::vector<std::string>& writes() { return p.files["out"].writes; }

  FakePlatform p;
};

TEST_F(Rainbow, EachCharacterIsOneSixByteGroup) {
  // The s suffix keeps the zero byte and what follows it; a plain C string would end there.
  const std::string text = "Zan der\xDB\x00!"s;
  rt::random_seed = 12345;
  write_rainbow(text);
  ASSERT_EQ(writes().size(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string& w = writes()[i];
    ASSERT_EQ(w.size(), 6u) << i;
    EXPECT_EQ(w.substr(0, 3), "\x1b[3") << i;
    EXPECT_GE(w[3], '1') << i;
    EXPECT_LE(w[3], '7') << i;
    EXPECT_EQ(w[4], 'm') << i;
    EXPECT_EQ(w[5], text[i]) << i;
  }
}

TEST_F(Rainbow, EveryColourOccursAndNoOther) {
  for (std::uint32_t seed : {0u, 1u, 0x12345678u, 0xFFFFFFFFu, 0x38224E22u}) {
    // Drops the groups of the seed before, so that the counts cover only this seed's 700 * 9 =
    // 6300 letters.
    p.files["out"].writes.clear();
    rt::random_seed = seed;
    for (int i = 0; i < 700; ++i) write_rainbow("Zandervin");
    std::array<int, 10> count{};
    for (const std::string& w : writes()) {
      ASSERT_EQ(w.size(), 6u);
      // Also keeps the index below between 1 and 7, inside the array of ten.
      ASSERT_TRUE(w[3] >= '1' && w[3] <= '7') << "colour 3" << w[3] << " with seed " << seed;
      ++count[static_cast<std::size_t>(w[3] - '0')];
    }
    // 6300 draws, about 900 of each colour; a fair source stays well
    // within five standard deviations (28 draws) of that.
    for (int colour = 1; colour <= 7; ++colour) {
      // Five deviations of 28 are 140, which puts the bounds at 900 - 140 and 900 + 140.
      EXPECT_GT(count[static_cast<std::size_t>(colour)], 760) << "colour 3" << colour << " with seed " << seed;
      EXPECT_LT(count[static_cast<std::size_t>(colour)], 1040) << "colour 3" << colour << " with seed " << seed;
    }
  }
}

TEST_F(Rainbow, EmptyTextWritesAndDrawsNothing) {
  rt::random_seed = 777;
  write_rainbow("");
  // Closing first writes out anything still buffered, so the empty file proves that nothing was
  // written.
  rt::close(state.output_stream);
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(p.files["out"].bytes, "");
  EXPECT_EQ(rt::random_seed, 777u);
}

}  // namespace
}  // namespace marquil::test
