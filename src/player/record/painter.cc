/*
 * Turns a rectangle of character cells into pixels, one byte each holding a colour from 0 to 15.
 * Cell edges become pixel edges through row_top(), and source_row() leads back from a pixel row to
 * a font row, so the rounding of the two must stay matched. Painting walks the pixel rows, draws a
 * font row through paint_line() when it changes, and repeats or widens the result for aspect and
 * scale.
 */
#include "player/record/painter.h"

#include <algorithm>
#include <cstring>

namespace marquil::player {

namespace {

constexpr std::uint64_t every_byte = 0x0101010101010101ull;

// The number of rows of the stretched picture that show the first `rows`
// rows of the square one: (27 rows + 10) / 20, which is rows * 1.35
// rounded, halves up.
std::uint64_t stretched(std::uint64_t rows) { return (27 * rows + 10) / 20; }

bool joins_next_cell(std::uint8_t glyph) { return glyph >= 0xC0 && glyph <= 0xDF; }

}  // namespace

Painter::Painter(const PictureSettings& settings)
    : settings_(settings),
      font_(pc_font(settings.font)),
      glyphs_(settings.letter_spacing == 9 ? font_.nine_dot_rows : font_.rows) {
  settings_.letter_spacing = settings.letter_spacing == 9 ? 9 : 8;
  // source_row() divides by the scale, so it must not be 0.
  settings_.scale = std::clamp(settings.scale, 1u, max_scale);
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint8_t bytes[8];
    // The top bit is the leftmost dot. Filled as bytes in memory order, the masks give the same
    // picture on either endianness.
    for (unsigned x = 0; x < 8; ++x) bytes[x] = (bits & (0x80u >> x)) != 0 ? 0xFF : 0;
    std::memcpy(&masks_[bits], bytes, 8);
  }
}

// Rounded from the picture's top, not cell by cell, so errors don't add up: stretched 16-row cells
// at scale 1 begin at 0, 22 and 43.
unsigned Painter::row_top(unsigned row) const {
  const std::uint64_t rows = std::uint64_t{row} * font_.height;
  return static_cast<unsigned>(settings_.scale * (settings_.aspect == Aspect::dos ? stretched(rows) : rows));
}

PixelRect Painter::pixels(const CellRect& cells) const {
  return {cells.left * cell_width(), row_top(cells.top), cells.right * cell_width(), row_top(cells.bottom)};
}

// The last font row whose stretched top is not below this one: at scale 1, y = 21 gives 429 / 27 =
// 15 and y = 22 gives 449 / 27 = 16, as stretched(16) is 22.
unsigned Painter::source_row(unsigned y) const {
  const std::uint64_t row = y / settings_.scale;
  return static_cast<unsigned>(settings_.aspect == Aspect::dos ? (20 * row + 9) / 27 : row);
}

void Painter::paint_line(const Grid& grid, unsigned left, unsigned right, unsigned line, bool blink_shown,
                         std::uint8_t* out) const {
  const unsigned spacing = settings_.letter_spacing;
  const unsigned row = line / font_.height, glyph_row = line % font_.height;
  const unsigned inside = row < grid.rows() ? std::min(right, grid.columns()) : left;
  unsigned column = left;
  for (; column < inside; ++column, out += spacing) {
    const Cell& cell = grid.at(row, column);
    const unsigned bg = cell.rendition.bg & 15u;
    const unsigned fg = cell.rendition.blink && !blink_shown ? bg : cell.rendition.fg & 15u;
    const std::uint8_t bits = glyphs_[std::size_t{cell.glyph} * font_.height + glyph_row];
    const std::uint64_t mask = masks_[bits];
    // Colours are at most 15, so each product fills eight bytes without a carry.
    const std::uint64_t pixels = (every_byte * fg & mask) | (every_byte * bg & ~mask);
    std::memcpy(out, &pixels, 8);
    // The ninth dot repeats the eighth for joining glyphs, so their lines reach the next cell.
    if (spacing == 9) out[8] = static_cast<std::uint8_t>(joins_next_cell(cell.glyph) && (bits & 1) != 0 ? fg : bg);
  }
  // Columns past the grid, or a whole line below it, become colour 0.
  std::memset(out, 0, std::size_t{right - column} * spacing);
}

void Painter::paint(const Grid& grid, unsigned left, unsigned right, unsigned top, unsigned bottom, bool blink_shown,
                    std::uint8_t* out, std::size_t stride) const {
  if (left >= right) return;
  const unsigned scale = settings_.scale;
  const std::size_t width = std::size_t{right - left} * settings_.letter_spacing;
  if (scale > 1) line_.resize(width);
  unsigned previous = 0;
  for (unsigned y = top; y < bottom; ++y, out += stride) {
    const unsigned line = source_row(y);
    // The first row has none above it to copy, though its line may equal the initial 0.
    if (y > top && line == previous) {
      std::memcpy(out, out - stride, width * scale);
      continue;
    }
    previous = line;
    if (scale == 1) {
      paint_line(grid, left, right, line, blink_shown, out);
      continue;
    }
    paint_line(grid, left, right, line, blink_shown, line_.data());
    std::uint8_t* to = out;
    for (std::uint8_t pixel : line_) to = std::fill_n(to, scale, pixel);
  }
}

// `out` is the rectangle's own top left pixel, not the picture's.
void Painter::paint(const Grid& grid, const CellRect& cells, bool blink_shown, std::uint8_t* out,
                    std::size_t stride) const {
  const PixelRect area = pixels(cells);
  paint(grid, cells.left, cells.right, area.top, area.bottom, blink_shown, out, stride);
}

}  // namespace marquil::player
