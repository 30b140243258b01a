#include "player/screen/pc_pen.h"

#include <array>
#include <cstring>

namespace marquil::player {

const std::uint32_t vga_colours[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

namespace {

// The whole sequence for every rendition code, in both palettes, made once.
struct SgrTable {
  SgrText text[2][512];  // [0] vga, [1] terminal

  SgrTable() {
    std::array<std::string, 16> fg[2], bg[2];
    for (unsigned c = 0; c < 16; ++c) {
      std::uint32_t rgb = vga_colours[c];
      std::string parts =
          std::to_string(rgb >> 16) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' + std::to_string(rgb & 0xFF);
      fg[0][c] = "38;2;" + parts;
      bg[0][c] = "48;2;" + parts;
      fg[1][c] = std::to_string(c < 8 ? 30 + c : 90 + c - 8);
      bg[1][c] = std::to_string(c < 8 ? 40 + c : 100 + c - 8);
    }
    for (int p = 0; p < 2; ++p) {
      for (unsigned code = 0; code < 512; ++code) {
        const unsigned f = code % 16, b = code / 16 % 16;
        const std::string s = "\x1b[0;" + fg[p][f] + ';' + bg[p][b] + (code >= 256 ? ";5m" : "m");
        std::memcpy(text[p][code].bytes, s.data(), s.size());
        text[p][code].size = static_cast<std::uint8_t>(s.size());
      }
    }
  }
};

}  // namespace

const SgrText* sgr_texts(Palette palette) {
  static const SgrTable table;
  return table.text[palette == Palette::vga ? 0 : 1];
}

PcPen::Change PcPen::change(const std::uint16_t* params, std::size_t count) {
  // A bit that a code sets comes out the same from a pen with every bit
  // clear and from one with every bit set; one it leaves alone comes out
  // as it went in.
  PcPen clear, set;
  clear.bits_ = 0;
  set.bits_ = all_bits;
  clear.apply(params, count);
  set.apply(params, count);
  return Change{static_cast<std::uint16_t>(set.bits_ & ~clear.bits_), clear.bits_};
}

void PcPen::apply(const std::uint16_t* params, std::size_t count) {
  if (count == 0) count = 1;  // ESC "[m" is ESC "[0m"; params[0] is 0 then
  const auto set_bit = [this](std::uint16_t bit, bool on) {
    bits_ = static_cast<std::uint16_t>(on ? bits_ | bit : bits_ & ~bit);
  };
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned p = params[i];
    if (p >= 30 && p <= 37) {
      bits_ = static_cast<std::uint16_t>((bits_ & ~7u) | (p - 30));
    } else if (p >= 40 && p <= 47) {
      bits_ = static_cast<std::uint16_t>((bits_ & ~(7u << bg_shift)) | (p - 40) << bg_shift);
    } else if (p == 38 || p == 48) {
      // An indexed or 24-bit colour that the PC cannot show: it and its
      // arguments are passed over.
      if (i + 1 < count) i += params[i + 1] == 5 ? 2 : params[i + 1] == 2 ? 4 : 1;
    } else {
      switch (p) {
        case 0:
          bits_ = initial;
          break;
        case 1:
        case 22:
          set_bit(bright_bit, p == 1);
          break;
        case 5:
        case 25:
          set_bit(blink_bit, p == 5);
          break;
        case 7:
        case 27:
          set_bit(reverse_bit, p == 7);
          break;
        case 8:
        case 28:
          set_bit(conceal_bit, p == 8);
          break;
        case 39:
          bits_ = static_cast<std::uint16_t>(bits_ | 7u);
          break;
        case 49:
          bits_ = static_cast<std::uint16_t>(bits_ & ~(7u << bg_shift));
          break;
        default:
          break;
      }
    }
  }
}

Rendition PcPen::rendition(bool ice) const {
  // The attribute byte: reverse swaps the two colours, and the bright and
  // blink bits stay where they are, with the foreground and the background.
  const unsigned fg = bits_ & 7, bg = bits_ >> bg_shift & 7;
  const bool reverse = (bits_ & reverse_bit) != 0, blink = (bits_ & blink_bit) != 0;
  Rendition r;
  r.fg = static_cast<std::uint8_t>((reverse ? bg : fg) + ((bits_ & bright_bit) ? 8 : 0));
  r.bg = static_cast<std::uint8_t>((reverse ? fg : bg) + (ice && blink ? 8 : 0));
  r.blink = blink && !ice;
  if (bits_ & conceal_bit) r.fg = r.bg;
  return r;
}

PcPen PcPen::in_state(unsigned state) {
  PcPen pen;
  pen.bits_ = static_cast<std::uint16_t>(state & all_bits);
  return pen;
}

void append_sgr(Rendition r, Palette palette, std::string& out) {
  const SgrText& t = sgr_texts(palette)[rendition_code(r)];
  out.append(t.bytes, t.size);
}

}  // namespace marquil::player
