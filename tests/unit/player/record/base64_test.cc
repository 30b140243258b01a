/*
 * Checks that the Base64 text depends only on the bytes, not on how they are cut up, by encoding
 * the same input at several piece sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "player/record/base64.h"

namespace marquil::player {
namespace {

std::string encoded(const std::string& bytes, std::size_t piece) {
  Base64Encoder encoder;
  std::string out;
  // The piece must not be 0, or the loop never ends; substr cuts the last one short.
  for (std::size_t i = 0; i < bytes.size(); i += piece) encoder.add(bytes.substr(i, piece), out);
  encoder.finish(out);
  return out;
}

TEST(Base64, TheTestVectorsInPiecesOfAnySize) {
  // RFC 4648's vectors, and every byte value.
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\xfe</script>", 12), "AP/+PC9zY3JpcHQ+"},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {1, 2, 3, 4, 7}) EXPECT_EQ(encoded(c.bytes, piece), c.text) << c.text << " " << piece;
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string whole = encoded(all, 256);
  // 256 bytes make 85 groups of three and one byte over, so 86 groups of four characters, the last
  // padded with two signs.
  EXPECT_EQ(whole.size(), 344u);
  EXPECT_EQ(whole.substr(0, 8), "AAECAwQF");
  EXPECT_EQ(whole.substr(336), "/P3+/w==");
  for (std::size_t piece : {1, 2, 5, 64}) EXPECT_EQ(encoded(all, piece), whole) << piece;
}

}  // namespace
}  // namespace marquil::player
