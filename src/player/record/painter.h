// Draws cells of the PC's screen as the VGA put them on the glass: each
// cell's glyph in the ROM font, in its foreground on its background, as
// pixels that are each an index into the 16 colours (pc_pen.h). The 9th
// column of a 9-pixel cell is its background, but for the bytes 0xC0 to
// 0xDF (the line-drawing characters), which repeat their 8th column there
// so that lines and boxes join. A blinking cell's glyph may be hidden; its
// background stays.
//
// With the DOS aspect the picture is 1.35 times as tall, rounded, by whole
// rows of pixels repeated: row y of the stretched picture repeats row
// (20 y + 9) / 27 (rounded down) of the square one, so that H rows become
// (27 H + 10) / 20. The rows are chosen over the whole picture, not cell by
// cell, so a rectangle of cells paints the same pixels as the whole
// picture does there. Then each pixel is drawn as scale by scale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/record/pc_font.h"
#include "player/record/picture_settings.h"
#include "player/screen/grid.h"

namespace marquil::player {

// Pixels from `left` to `right` and from `top` to `bottom`, the ends not
// included.
struct PixelRect {
  unsigned left = 0, top = 0, right = 0, bottom = 0;
  unsigned width() const { return right - left; }
  unsigned height() const { return bottom - top; }
  bool empty() const { return left >= right || top >= bottom; }
  bool operator==(const PixelRect&) const = default;
};

class Painter {
 public:
  explicit Painter(const PictureSettings& settings);

  const PictureSettings& settings() const { return settings_; }
  const PcFont& font() const { return font_; }
  // A cell's width in pixels, scaled.
  unsigned cell_width() const { return settings_.letter_spacing * settings_.scale; }
  // The first row of pixels of a row of cells; of row `rows`, the height
  // of a picture that many rows tall.
  unsigned row_top(unsigned row) const;
  // The size of a picture of `columns` by `rows` cells.
  unsigned width(unsigned columns) const { return columns * cell_width(); }
  unsigned height(unsigned rows) const { return row_top(rows); }
  // The pixels of a rectangle of cells.
  PixelRect pixels(const CellRect& cells) const;

  // Paints the rows of pixels from `top` to `bottom` of the cells of the
  // columns from `left` to `right` into `out`, a row every `stride` bytes,
  // each (right - left) * cell_width() pixels long. Cells beyond the grid
  // (below its last row, as in a canvas that has yet to grow) are black.
  void paint(const Grid& grid, unsigned left, unsigned right, unsigned top, unsigned bottom, bool blink_shown,
             std::uint8_t* out, std::size_t stride) const;
  // The whole cells of a rectangle, as pixels(cells) gives their place.
  void paint(const Grid& grid, const CellRect& cells, bool blink_shown, std::uint8_t* out, std::size_t stride) const;

 private:
  // The row of the square, unscaled picture that a row of pixels shows.
  unsigned source_row(unsigned y) const;
  // One row of the square, unscaled picture, as 8 or 9 pixels a cell.
  void paint_line(const Grid& grid, unsigned left, unsigned right, unsigned line, bool blink_shown,
                  std::uint8_t* out) const;

  PictureSettings settings_;
  const PcFont& font_;
  const std::uint8_t* glyphs_;  // the font's rows for cells of this width
  // For each row of 8 glyph bits, a byte 0xFF for each pixel that is set,
  // the leftmost first in memory.
  std::array<std::uint64_t, 256> masks_;
  mutable std::vector<std::uint8_t> line_;  // an unscaled row, when the scale is above 1
};

}  // namespace marquil::player
