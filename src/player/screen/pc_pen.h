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
  // What an SGR sequence does to a pen, whatever state it is in: each code
  // sets a part of the state or leaves it alone, so a whole sequence keeps
  // some of the pen's bits and sets the others. Worked out once for a
  // sequence that comes again and again, it is applied in one step.
  struct Change {
    std::uint16_t keep = 0xFFFF, set = 0;
  };
  static Change change(const std::uint16_t* params, std::size_t count);

  // Applies one SGR sequence's parameters, each already a number (a missing
  // one is 0). Codes the PC did not know are ignored; 38 and 48 take their
  // arguments with them.
  void apply(const std::uint16_t* params, std::size_t count);
  void apply(Change c) { bits_ = static_cast<std::uint16_t>((bits_ & c.keep) | c.set); }
  // What a cell written now shows, with iCE colour on or off.
  Rendition rendition(bool ice) const;

  // The pen's whole state as a number below `states`, and a pen in a given
  // one: for a table of what each state shows.
  static constexpr unsigned states = 1024;
  unsigned state() const { return bits_; }
  static PcPen in_state(unsigned state);

 private:
  // The foreground in bits 0 to 2, the background in 3 to 5, then a bit
  // for each of bright, blink, reverse and conceal.
  static constexpr unsigned bg_shift = 3;
  static constexpr std::uint16_t bright_bit = 1 << 6, blink_bit = 1 << 7, reverse_bit = 1 << 8, conceal_bit = 1 << 9;
  static constexpr std::uint16_t all_bits = (1 << 10) - 1;
  static constexpr std::uint16_t initial = 7;  // light grey on black

  std::uint16_t bits_ = initial;
};

// Appends the SGR sequence that sets a terminal's pen to `r` from any state:
// ESC "[0;" foreground ";" background [";5"] "m".
void append_sgr(Rendition r, Palette palette, std::string& out);

// A rendition as a number below 512: fg + 16 * bg + 256 * blink.
constexpr unsigned rendition_code(Rendition r) { return (r.fg & 15u) + 16u * (r.bg & 15u) + (r.blink ? 256u : 0u); }
// That sequence for each rendition code, with room after it, so that it
// can be copied in one go of sgr_room bytes.
constexpr std::size_t sgr_room = 48;
struct SgrText {
  char bytes[sgr_room];
  std::uint8_t size;
};
const SgrText* sgr_texts(Palette palette);

// The VGA colour of each of the 16, as 0xRRGGBB.
extern const std::uint32_t vga_colours[16];

}  // namespace marquil::player
