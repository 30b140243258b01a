// The colours of the PC's text mode, and how a terminal of today is told
// them.
//
// A cell of the PC has one of 16 foreground colours and one of 8 background
// colours, and it may blink. SGR 1 makes the foreground bright (there is no
// bold font); SGR 5 makes the cell blink or, in iCE colour mode, makes the
// background bright instead. The 16 colours are those of SGR 30 to 37 and
// their bright forms, in that order: 0 black, 1 red, 2 green, 3 brown,
// 4 blue, 5 magenta, 6 cyan, 7 light grey, then 8 to 15 brighter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace marquil::player {

// How the colours are written: as the VGA's own 16 in 24-bit form, which no
// palette of the terminal's can change, or as the terminal's 16 named ones.
enum class Palette { vga, terminal };

// What a cell shows: its two colours (0 to 15) and whether it blinks.
struct Rendition {
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool blink = false;
  bool operator==(const Rendition&) const = default;
};

// The colour state that SGR sets, as the PC's ANSI driver keeps it.
class PcPen {
 public:
  // Applies one SGR sequence's parameters, each already a number (a missing
  // one is 0). Codes the PC did not know are ignored; 38 and 48 take their
  // arguments with them.
  void apply(const std::uint16_t* params, std::size_t count);
  // What a cell written now shows, with iCE colour on or off.
  Rendition rendition(bool ice) const;

 private:
  std::uint8_t fg_ = 7, bg_ = 0;  // 0 to 7
  bool bright_ = false, blink_ = false, reverse_ = false, conceal_ = false;
};

// Appends the SGR sequence that sets a terminal's pen to `r` from any state:
// ESC "[0;" foreground ";" background [";5"] "m".
void append_sgr(Rendition r, Palette palette, std::string& out);

// The VGA colour of each of the 16, as 0xRRGGBB.
extern const std::uint32_t vga_colours[16];

}  // namespace marquil::player
