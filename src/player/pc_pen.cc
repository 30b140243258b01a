#include "player/pc_pen.h"

#include <array>

namespace marquil::player {

const std::uint32_t vga_colours[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

namespace {

// The whole sequence for every rendition, in both palettes, made once:
// [palette][blink][fg][bg].
struct SgrTexts {
  std::string text[2][2][16][16];

  SgrTexts() {
    std::array<std::string, 16> fg[2], bg[2];  // [0] vga, [1] terminal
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
      for (int blink = 0; blink < 2; ++blink) {
        for (int f = 0; f < 16; ++f) {
          for (int b = 0; b < 16; ++b) {
            text[p][blink][f][b] = "\x1b[0;" + fg[p][f] + ';' + bg[p][b] + (blink ? ";5m" : "m");
          }
        }
      }
    }
  }
};

const SgrTexts& sgr_texts() {
  static const SgrTexts texts;
  return texts;
}

}  // namespace

void PcPen::apply(const std::uint16_t* params, std::size_t count) {
  if (count == 0) count = 1;  // ESC "[m" is ESC "[0m"; params[0] is 0 then
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned p = params[i];
    if (p >= 30 && p <= 37) {
      fg_ = static_cast<std::uint8_t>(p - 30);
    } else if (p >= 40 && p <= 47) {
      bg_ = static_cast<std::uint8_t>(p - 40);
    } else if (p == 38 || p == 48) {
      // An indexed or 24-bit colour that the PC cannot show: it and its
      // arguments are passed over.
      if (i + 1 < count) i += params[i + 1] == 5 ? 2 : params[i + 1] == 2 ? 4 : 1;
    } else {
      switch (p) {
        case 0:
          *this = PcPen();
          break;
        case 1:
          bright_ = true;
          break;
        case 5:
          blink_ = true;
          break;
        case 7:
          reverse_ = true;
          break;
        case 8:
          conceal_ = true;
          break;
        case 22:
          bright_ = false;
          break;
        case 25:
          blink_ = false;
          break;
        case 27:
          reverse_ = false;
          break;
        case 28:
          conceal_ = false;
          break;
        case 39:
          fg_ = 7;
          break;
        case 49:
          bg_ = 0;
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
  std::uint8_t fg = reverse_ ? bg_ : fg_;
  std::uint8_t bg = reverse_ ? fg_ : bg_;
  Rendition r;
  r.fg = static_cast<std::uint8_t>(fg + (bright_ ? 8 : 0));
  r.bg = static_cast<std::uint8_t>(bg + (ice && blink_ ? 8 : 0));
  r.blink = blink_ && !ice;
  if (conceal_) r.fg = r.bg;
  return r;
}

void append_sgr(Rendition r, Palette palette, std::string& out) {
  out += sgr_texts().text[palette == Palette::vga ? 0 : 1][r.blink ? 1 : 0][r.fg & 15][r.bg & 15];
}

}  // namespace marquil::player
