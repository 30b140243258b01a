/*
 * Checks the pixels that Painter draws, one byte of colour number each, against the font's
 * bitmaps, fixed numbers or a second picture. A test sets cells in a Grid, builds a Painter from
 * PictureSettings and paints into a buffer that the caller must size first, from the painter's own
 * width and height. The helper paint does this for a whole grid, while the tests of a part and of
 * rows below the grid call the painter directly. Pixels hold the same numbers as a Rendition's fg
 * and bg, so the two compare without a palette.
 */
#include <gtest/gtest.h>

#include <vector>

#include "player/record/painter.h"

namespace marquil::player {
namespace {

Cell cell(std::uint8_t glyph, std::uint8_t fg, std::uint8_t bg, bool blink = false) {
  return Cell{glyph, Rendition{fg, bg, blink}, glyph};
}

// Rows lie one after another with no padding, so width is also the stride. Nothing checks the
// bounds in at: x must be below width and y below height.
struct Image {
  unsigned width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(unsigned x, unsigned y) const { return pixels[std::size_t{y} * width + x]; }
};

// The buffer starts as 0xEE, which is no colour from 0 to 15, so a pixel that the painter leaves
// unwritten fails the comparison instead of passing as black.
Image paint(const Painter& painter, const Grid& grid, bool blink_shown = true) {
  Image image{painter.width(grid.columns()), painter.height(grid.rows()), {}};
  image.pixels.assign(std::size_t{image.width} * image.height, 0xEE);
  painter.paint(grid, CellRect{0, 0, grid.columns(), grid.rows()}, blink_shown, image.pixels.data(), image.width);
  return image;
}

// The pixel that a cell's glyph row and column give in the 8-pixel font.
bool set(const PcFont& font, std::uint8_t glyph, unsigned row, unsigned column) {
  // The top bit is the leftmost pixel: column 0 tests 0x80 and column 7 tests 0x01.
  return (font.glyph(glyph)[row] & (0x80u >> column)) != 0;
}

TEST(Painter, DrawsEachGlyphInItsColoursAndTheNinthColumnOfLineDrawing) {
  Grid grid(4, 1);
  grid.set(0, 0, cell('A', 14, 1));
  grid.set(0, 1, cell(0xC4, 15, 4));  // ─, which joins the next cell
  grid.set(0, 2, cell(0xB1, 2, 0));   // ▒, whose 8th column is set but which does not
  grid.set(0, 3, cell(0xDB, 9, 3));   // █
  for (unsigned spacing : {8u, 9u}) {
    SCOPED_TRACE(spacing);
    PictureSettings s;
    s.letter_spacing = spacing;
    const Painter painter(s);
    const Image image = paint(painter, grid);
    ASSERT_EQ(image.width, 4 * spacing);
    ASSERT_EQ(image.height, 16u);
    const PcFont& font = painter.font();
    for (unsigned c = 0; c < 4; ++c) {
      const Cell& k = grid.at(0, c);
      for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 8; ++x)
          ASSERT_EQ(image.at(c * spacing + x, y), set(font, k.glyph, y, x) ? k.rendition.fg : k.rendition.bg)
              << "cell " << c << " x " << x << " y " << y;
        // The ninth column has no bit in the font. It repeats column 7 for the two joining glyphs
        // and is background for the others, even in the rows where 0xB1 has column 7 set.
        if (spacing == 9) {
          const bool repeats = k.glyph == 0xC4 || k.glyph == 0xDB;
          ASSERT_EQ(image.at(c * 9 + 8, y), repeats && set(font, k.glyph, y, 7) ? k.rendition.fg : k.rendition.bg)
              << "cell " << c << " y " << y;
        }
      }
    }
  }
}

TEST(Painter, TakesTheVgasOwnGlyphsForNinePixelCells) {
  Grid grid(1, 1);
  grid.set(0, 0, cell('M', 15, 0));
  PictureSettings s;
  s.letter_spacing = 9;
  const Painter painter(s);
  const Image image = paint(painter, grid);
  // Only the eight columns stored in the bitmap are compared; the ninth is left to the test above.
  const std::uint8_t* m = painter.font().nine_dot_glyph('M');
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 8; ++x) ASSERT_EQ(image.at(x, y), (m[y] & (0x80u >> x)) != 0 ? 15 : 0);
}

TEST(Painter, HidesABlinkingGlyphButNotItsBackground) {
  Grid grid(2, 1);
  grid.set(0, 0, cell(0xDB, 12, 5, true));
  // The full block covers its cell, so this one, which does not blink, must stay 10 in both
  // phases.
  grid.set(0, 1, cell(0xDB, 10, 6));
  const Painter painter{PictureSettings{}};
  const Image shown = paint(painter, grid, true), hidden = paint(painter, grid, false);
  for (unsigned y = 0; y < 16; ++y) {
    for (unsigned x = 0; x < 8; ++x) {
      ASSERT_EQ(shown.at(x, y), 12);
      ASSERT_EQ(hidden.at(x, y), 5);
      ASSERT_EQ(shown.at(8 + x, y), 10);
      ASSERT_EQ(hidden.at(8 + x, y), 10);
    }
  }
}

TEST(Painter, StretchesByWholeRowsOverThePictureAndScalesEachPixel) {
  struct Case {
    FontId font;
    unsigned rows, height;
  };
  // Rows * font height * 1.35, rounded; 94.5 (5 rows of 14) rounds up.
  for (const Case& c : {Case{FontId::vga, 25, 540}, Case{FontId::vga, 1, 22}, Case{FontId::ega, 5, 95},
                        Case{FontId::ega, 25, 473}, Case{FontId::vga50, 50, 540}, Case{FontId::vga, 0, 0}}) {
    PictureSettings s{c.font, 8, Aspect::dos};
    EXPECT_EQ(Painter(s).height(c.rows), c.height) << c.rows;
    // Scaling comes after rounding: one VGA row is 21.6, so 22, and 66 at scale 3, where rounding
    // 64.8 would give 65.
    s.scale = 3;
    EXPECT_EQ(Painter(s).height(c.rows), 3 * c.height) << c.rows;
  }
  // Row y of the stretched picture shows row (20 y + 9) / 27 of the square
  // one: a cell whose rows are each of another colour shows which.
  Grid grid(1, 2);
  grid.set(0, 0, cell(0xDB, 1, 0));
  grid.set(1, 0, cell(0xDF, 2, 3));  // ▀: rows 16 to 23 in 2, 24 to 31 in 3
  const Image square = paint(Painter(PictureSettings{}), grid);
  PictureSettings dos;
  dos.aspect = Aspect::dos;
  dos.scale = 2;
  const Image tall = paint(Painter(dos), grid);
  // The 32 square rows become 43.2, so 43, and then double. Halving x and y below undoes the
  // scale: stretched rows 1 and 2 both show square row 1, and the last, 42, shows row 31.
  ASSERT_EQ(tall.height, 2 * 43u);
  ASSERT_EQ(tall.width, 16u);
  for (unsigned y = 0; y < tall.height; ++y)
    for (unsigned x = 0; x < tall.width; ++x) ASSERT_EQ(tall.at(x, y), square.at(x / 2, (20 * (y / 2) + 9) / 27)) << y;
}

TEST(Painter, PaintsARectangleAsTheWholePictureHasItThere) {
  Grid grid(5, 7);
  // Glyph numbers wrap at 256: row 6, column 4 gives 331, stored as 75.
  for (unsigned r = 0; r < 7; ++r)
    for (unsigned c = 0; c < 5; ++c)
      grid.set(r, c, cell(static_cast<std::uint8_t>(0x41 + 37 * r + 11 * c), (r + c) % 16, (3 * r + c) % 16, c == 2));
  for (FontId font : {FontId::vga, FontId::ega, FontId::vga50}) {
    for (unsigned spacing : {8u, 9u}) {
      for (Aspect aspect : {Aspect::square, Aspect::dos}) {
        for (unsigned scale : {1u, 2u, 5u}) {
          const PictureSettings s{font, spacing, aspect, scale};
          SCOPED_TRACE(::testing::Message()
                       << static_cast<int>(font) << " " << spacing << " " << static_cast<int>(aspect) << " " << scale);
          const Painter painter(s);
          for (bool blink : {true, false}) {
            const Image whole = paint(painter, grid, blink);
            // The rectangles give left, top, right and bottom, with the ends left out: a piece of
            // row 2, the full width from row 3 down, and the blinking column alone. A stretched
            // VGA row is 21.6 pixels, so a part must round its edges as the whole picture does.
            for (const CellRect& rect : {CellRect{1, 2, 4, 3}, CellRect{0, 3, 5, 7}, CellRect{2, 0, 3, 7}}) {
              const PixelRect area = painter.pixels(rect);
              std::vector<std::uint8_t> part(std::size_t{area.width()} * area.height());
              painter.paint(grid, rect, blink, part.data(), area.width());
              for (unsigned y = 0; y < area.height(); ++y)
                for (unsigned x = 0; x < area.width(); ++x)
                  ASSERT_EQ(part[std::size_t{y} * area.width() + x], whole.at(area.left + x, area.top + y));
            }
          }
        }
      }
    }
  }
}

TEST(Painter, CellsBelowTheGridAreBlack) {
  Grid grid(2, 1);
  grid.set(0, 0, cell(0xDB, 15, 1));
  grid.set(0, 1, cell(0xDB, 15, 1));
  const Painter painter{PictureSettings{}};
  std::vector<std::uint8_t> pixels(16 * 48, 0xEE);
  // This overload takes a range of columns in cells but of rows in pixels, so it can ask for 48
  // rows where the grid fills 16. The rest must be written as 0, neither left at 0xEE nor given
  // the cells' background 1.
  painter.paint(grid, 0, 2, 0, 48, true, pixels.data(), 16);
  for (unsigned y = 0; y < 48; ++y)
    for (unsigned x = 0; x < 16; ++x) ASSERT_EQ(pixels[y * 16 + x], y < 16 ? 15 : 0) << x << " " << y;
}

}  // namespace
}  // namespace marquil::player
