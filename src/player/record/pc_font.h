// The PC's ROM fonts that pictures are drawn in: IBM's VGA font of 8 by 16
// pixels, the EGA's of 8 by 14, and the 8 by 8 one of the 43- and 50-row
// modes, each with a glyph for every byte of code page 437
// (third_party/pc-fonts).
#pragma once

#include <cstdint>
#include <string_view>

namespace marquil::player {

// As a SAUCE record names them: "IBM VGA" (8 by 16), "IBM VGA50" (8 by 8,
// 50 rows), "IBM EGA" (8 by 14) and "IBM EGA43" (8 by 8, 43 rows).
enum class FontId : std::uint8_t { vga, vga50, ega, ega43 };

struct PcFont {
  FontId id;
  std::string_view name;
  unsigned height;  // pixels; every glyph is 8 wide
  // A byte's glyph: `height` rows from the top, one byte each, with the
  // leftmost pixel in the highest bit.
  const std::uint8_t* glyph(std::uint8_t byte) const { return rows + std::size_t{byte} * height; }
  // Its glyph in a cell of 9 pixels, whose 9th column the painter adds:
  // the VGA draws a few of them anew for such cells (M, T, V, W, ...).
  const std::uint8_t* nine_dot_glyph(std::uint8_t byte) const { return nine_dot_rows + std::size_t{byte} * height; }

  const std::uint8_t* rows;
  const std::uint8_t* nine_dot_rows;
};

const PcFont& pc_font(FontId id);

}  // namespace marquil::player
