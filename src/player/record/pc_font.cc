/*
 * Lays out the four ROM fonts as flat runs of glyph rows, one run for cells of 8 pixels and one
 * for 9; the two differ only for the VGA font.
 */
#include "player/record/pc_font.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace marquil::player {

namespace {

#include "pc-fonts/glyphs.inc"

// The VGA's 8 by 16 glyphs with its own for 9-pixel cells put in.
constexpr auto vga_nine_dot = [] {
  std::array<std::uint8_t, sizeof ibm_vga_8x16> rows{};
  for (std::size_t byte = 0; byte < 256; ++byte)
    for (std::size_t row = 0; row < 16; ++row) rows[byte * 16 + row] = ibm_vga_8x16[byte][row];
  // Each listed byte has its 16 rows overwritten: those of 0x4D start at 77 * 16 = 1232.
  for (std::size_t i = 0; i < sizeof ibm_vga_9x16_bytes; ++i)
    for (std::size_t row = 0; row < 16; ++row)
      rows[ibm_vga_9x16_bytes[i] * std::size_t{16} + row] = ibm_vga_9x16_rows[i][row];
  return rows;
}();

const std::uint8_t* flat(const auto& table) { return &table[0][0]; }

// Must keep the order of FontId, whose value pc_font() uses as the index.
const PcFont fonts[] = {
    {FontId::vga, "IBM VGA", 16, flat(ibm_vga_8x16), vga_nine_dot.data()},
    {FontId::vga50, "IBM VGA50", 8, flat(ibm_8x8), flat(ibm_8x8)},
    {FontId::ega, "IBM EGA", 14, flat(ibm_ega_8x14), flat(ibm_ega_8x14)},
    {FontId::ega43, "IBM EGA43", 8, flat(ibm_8x8), flat(ibm_8x8)},
};

}  // namespace

const PcFont& pc_font(FontId id) { return fonts[static_cast<std::size_t>(id)]; }

}  // namespace marquil::player
