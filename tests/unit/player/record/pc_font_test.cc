/*
 * Checks the PC fonts' glyph rows for shape, height and sharing. Each row is a byte whose high bit
 * is the leftmost pixel, so the block characters have rows known beforehand. memcmp tells whether
 * two glyphs look the same; comparing what glyph() returns tells whether they are the same memory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "player/record/pc_font.h"

namespace marquil::player {
namespace {

constexpr FontId all[] = {FontId::vga, FontId::vga50, FontId::ega, FontId::ega43};

// Reads `height` bytes from `rows` on, so a pointer into the middle of a glyph tests its lower
// part alone.
bool rows_are(const std::uint8_t* rows, unsigned height, std::uint8_t value) {
  for (unsigned i = 0; i < height; ++i)
    if (rows[i] != value) return false;
  return true;
}

TEST(PcFont, TheBlocksOfArtFillTheirCellsAndTheBlanksNothing) {
  for (FontId id : all) {
    const PcFont& font = pc_font(id);
    SCOPED_TRACE(std::string(font.name));
    EXPECT_EQ(font.id, id);
    for (std::uint8_t blank : {0x00, 0x20, 0xFF}) EXPECT_TRUE(rows_are(font.glyph(blank), font.height, 0)) << +blank;
    EXPECT_TRUE(rows_are(font.glyph(0xDB), font.height, 0xFF));  // full block
    EXPECT_TRUE(rows_are(font.glyph(0xDD), font.height, 0xF0));  // left half
    EXPECT_TRUE(rows_are(font.glyph(0xDE), font.height, 0x0F));  // right half
    // The upper and the lower half meet without a gap, the VGA's a row
    // below its middle (as its font grew from the EGA's 14 rows).
    const unsigned top = font.height == 8 ? 4 : 7, rest = font.height - top;
    // An 8-row glyph splits 4 and 4, a 14-row one 7 and 7, a 16-row one 7 and 9.
    EXPECT_TRUE(rows_are(font.glyph(0xDF), top, 0xFF) && rows_are(font.glyph(0xDF) + top, rest, 0));
    EXPECT_TRUE(rows_are(font.glyph(0xDC), top, 0) && rows_are(font.glyph(0xDC) + top, rest, 0xFF));
  }
  EXPECT_EQ(pc_font(FontId::vga).height, 16u);
  EXPECT_EQ(pc_font(FontId::ega).height, 14u);
  EXPECT_EQ(pc_font(FontId::vga50).height, 8u);
  EXPECT_EQ(pc_font(FontId::ega43).glyph('A'), pc_font(FontId::vga50).glyph('A'));
}

TEST(PcFont, OnlyTheVgaDrawsGlyphsAnewForNinePixelCells) {
  const PcFont& vga = pc_font(FontId::vga);
  unsigned differ = 0;
  // The 16 is the VGA's height, one byte a row, so whole glyphs are compared.
  for (unsigned byte = 0; byte < 256; ++byte) differ += std::memcmp(vga.glyph(byte), vga.nine_dot_glyph(byte), 16) != 0;
  EXPECT_EQ(differ, 21u);
  EXPECT_NE(std::memcmp(vga.glyph('M'), vga.nine_dot_glyph('M'), 16), 0);
  EXPECT_EQ(std::memcmp(vga.glyph('A'), vga.nine_dot_glyph('A'), 16), 0);
  for (FontId id : {FontId::vga50, FontId::ega, FontId::ega43}) {
    const PcFont& font = pc_font(id);
    // Equal pointers: these fonts give the same rows for both widths, not a copy.
    for (unsigned byte = 0; byte < 256; ++byte) ASSERT_EQ(font.glyph(byte), font.nine_dot_glyph(byte));
  }
}

}  // namespace
}  // namespace marquil::player
