#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/source/convert.h"

namespace marquil::player {
namespace {

// Code page 437 from 128 to 255, sixteen glyphs a row, typed out here so
// that the test does not share the program's table. The last glyph is the
// no-break space.
const char* const upper_half_rows[8] = {
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "áíóúñÑªº¿⌐¬½¼¡«»", "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", "αßΓπΣσµτΦΘΩδ∞φε∩", "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0",
};

// The UTF-8 of each byte of code page 437.
std::vector<std::string> expected_glyphs() {
  std::vector<std::string> glyphs;
  for (int b = 0; b < 128; ++b) glyphs.emplace_back(1, static_cast<char>(b));
  for (const char* row : upper_half_rows) {
    std::string text = row;
    for (std::size_t i = 0; i < text.size();) {
      auto lead = static_cast<unsigned char>(text[i]);
      std::size_t n = lead < 0xE0 ? 2 : 3;
      glyphs.push_back(text.substr(i, n));
      i += n;
    }
  }
  return glyphs;
}

std::string convert(Converter& c, const std::string& in) {
  std::string out(Converter::room(in.size()), '\0');
  out.resize(c.convert(in, out.data()));
  return out;
}

std::string all_bytes() {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  return all;
}

TEST(Conversion, Cp437GivesEveryByteItsGlyphAndLeavesTheLowerHalf) {
  const std::vector<std::string> glyphs = expected_glyphs();
  ASSERT_EQ(glyphs.size(), 256u);
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    Converter c(Encoding::cp437);
    EXPECT_EQ(convert(c, std::string(1, static_cast<char>(b))), glyphs[b]) << "byte " << b;
    expected += glyphs[b];
  }
  // All at once, with runs of ASCII long enough for the fast path.
  const std::string text = "Marquee " + all_bytes() + "ends here, and more text";
  EXPECT_EQ(to_utf8(text, Encoding::cp437), "Marquee " + expected + "ends here, and more text");
}

TEST(Conversion, Utf8PassesEveryByteAsItIs) {
  Converter c(Encoding::utf8);
  EXPECT_EQ(convert(c, all_bytes()), all_bytes());
  char end[Converter::room(0)];
  EXPECT_EQ(c.finish(end), 0u);
}

TEST(Conversion, Utf8RepairKeepsUtf8AndReplacesEachBrokenPart) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"caf\xC3\xA9 \xE2\x96\x88 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x96\x88 \xF0\x9F\x98\x80"},
      {"\xDB\xDB", fffd + fffd},  // code page 437 blocks
      {"\xE2\x96"
       "A",
       fffd + "A"},                                     // a cut sequence, then a letter
      {"\xC3", fffd},                                   // cut by the end
      {"\xC0\xAF", fffd + fffd},                        // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
      {"\xE2\xC3\xA9", fffd + "\xC3\xA9"},              // broken off by the lead of the next
      {std::string("\x1b[0m\0\x7f", 6), std::string("\x1b[0m\0\x7f", 6)},
  };
  for (const Case& c : cases) EXPECT_EQ(to_utf8(c.in, Encoding::utf8), c.out) << c.in;
}

TEST(Conversion, PiecesOfAnySizeGiveTheSameAsOneCall) {
  const std::string text = "\xE2\x96\x88 caf\xC3\xA9 \xF0\x9F\x98\x80\xDB plain ascii text\xC3";
  for (Encoding e : {Encoding::cp437, Encoding::utf8}) {
    const std::string whole = to_utf8(text, e);
    for (std::size_t piece : {1u, 2u, 3u, 5u}) {
      Converter c(e, true);
      std::string out;
      for (std::size_t i = 0; i < text.size(); i += piece) out += convert(c, text.substr(i, piece));
      std::string end(Converter::room(0), '\0');
      end.resize(c.finish(end.data()));
      EXPECT_EQ(out + end, whole) << "pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace marquil::player
