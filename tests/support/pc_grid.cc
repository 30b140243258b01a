/*
 * Plays a whole input onto a grid of cells, a byte or a UTF-8 character at a time. Printed
 * characters go through one routine that stamps the current attribute and moves the cursor; escape
 * sequences are first split into their parts, then carried out as moves, edits or changes of
 * attribute. All of them share the cursor, which counts from 1 and stays inside the grid, and the
 * attribute, which also colours the cells that erasing and scrolling leave blank. Cells lie row
 * after row in one vector whose size stays columns times rows.
 */
#include "support/pc_grid.h"

#include <algorithm>
#include <string>

#include "player/source/utf8.h"
#include "runtime/cp437.h"

namespace marquil::test {

namespace {

// The PC's glyphs of bytes 0 to 31, typed out; byte 0 shows as a blank.
const std::u32string low_glyphs = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

// Takes the code point back out of the converter's UTF-8, of two or three bytes past ASCII: 0x82
// gives C3 A9, so 3 << 6 | 0x29 = U+00E9.
char32_t cp437_glyph(unsigned char b) {
  if (b < 32) return low_glyphs[b];
  if (b == 127) return U'⌂';
  std::string utf8;
  rt::cp437_to_utf8(std::string(1, static_cast<char>(b)), utf8);
  if (utf8.size() == 1) return b;
  char32_t u = utf8.size() == 2 ? (utf8[0] & 0x1F) : (utf8[0] & 0x0F);
  for (std::size_t i = 1; i < utf8.size(); ++i) u = u << 6 | (utf8[i] & 0x3F);
  return u;
}

}  // namespace

PcGrid::PcGrid(int columns, int rows, bool ice, bool utf8)
    : cols_(columns), rows_(rows), ice_(ice), utf8_(utf8), cells_(static_cast<std::size_t>(columns * rows)) {}

// The order matters. Reverse swaps the plain colours before bright is added, so bright stays with
// the foreground: red on blue (1 on 4), bright and reversed, gives 12 on 1. With iCE, blink
// brightens the background instead. Conceal comes last, to match the final background.
PcCell PcGrid::pen() const {
  int fg = reverse_ ? bg_ : fg_;
  int bg = reverse_ ? fg_ : bg_;
  PcCell c;
  c.fg = fg + (bright_ ? 8 : 0);
  c.bg = bg + (blink_ && ice_ ? 8 : 0);
  c.blink = blink_ && !ice_;
  if (conceal_) c.fg = c.bg;
  return c;
}

PcCell PcGrid::blank() const {
  PcCell c = pen();
  c.glyph = U' ';
  return c;
}

void PcGrid::put(char32_t glyph) {
  PcCell c = pen();
  c.glyph = glyph;
  at(row_, col_) = c;
  // The wrap comes with the glyph in the last column, not with the next one. In the bottom right
  // corner it scrolls at once, so that glyph ends up a row higher.
  if (++col_ > cols_) {
    col_ = 1;
    line_feed();
  }
}

void PcGrid::line_feed() {
  if (row_ < rows_) {
    ++row_;
    return;
  }
  // The cursor stays on the last row, and the blank row keeps the vector at its size.
  cells_.erase(cells_.begin(), cells_.begin() + cols_);
  cells_.insert(cells_.end(), static_cast<std::size_t>(cols_), blank());
}

void PcGrid::move(int row, int col) {
  row_ = std::clamp(row, 1, rows_);
  col_ = std::clamp(col, 1, cols_);
}

void PcGrid::feed(std::string_view bytes) {
  // Both start anew on each call, so a character split between two calls is not joined.
  player::Utf8Decoder decoder;
  std::string held;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (utf8_ && (b >= 0x80 || !held.empty())) {
      if (b < 0x80) {
        // Cut short: the byte is read again as it is.
        held.clear();
        decoder.reset();
        // i stays put, so C3 followed by "A" shows U+FFFD and then the A.
        put(U'\uFFFD');
        continue;
      }
      switch (decoder.push(b)) {
        case player::Utf8Decoder::Step::started:
          held += static_cast<char>(b);
          ++i;
          break;
        case player::Utf8Decoder::Step::complete: {
          held += static_cast<char>(b);
          char32_t u = static_cast<unsigned char>(held[0]) & (held.size() == 2 ? 0x1F : held.size() == 3 ? 0x0F : 0x07);
          for (std::size_t k = 1; k < held.size(); ++k) u = u << 6 | (held[k] & 0x3F);
          put(u);
          held.clear();
          ++i;
          break;
        }
        default:
          put(U'\uFFFD');
          // With nothing held, the byte itself is bad and is passed over. Otherwise it broke off
          // the character before it and is read again, so this test must come before held is
          // cleared.
          if (held.empty()) ++i;
          held.clear();
          break;
      }
      continue;
    }
    ++i;
    switch (b) {
      case 7:
        break;
      case 8:
        if (col_ > 1) --col_;
        break;
      case 9:
        // A tab writes blanks over the cells it passes, at least one: from column 3 it fills 3 to
        // 8 and stops at 9. Near the right edge it stops at column 1 of the next row.
        do {
          put(U' ');
        } while (col_ != 1 && (col_ - 1) % 8 != 0);
        break;
      case 10:
        line_feed();
        break;
      case 13:
        col_ = 1;
        break;
      case 26:
        return;
      case 27:
        i = escape(bytes, i);
        break;
      default:
        put(cp437_glyph(b));
        break;
    }
  }
  if (!held.empty()) put(U'\uFFFD');
}

std::size_t PcGrid::escape(std::string_view bytes, std::size_t i) {
  // False past the end of the input, so each scan below stops there by itself.
  auto in = [&](std::size_t k, int lo, int hi) {
    return k < bytes.size() && static_cast<unsigned char>(bytes[k]) >= lo && static_cast<unsigned char>(bytes[k]) <= hi;
  };
  if (i < bytes.size() && bytes[i] == '[') {
    std::size_t p = i + 1;
    while (in(p, 0x30, 0x3F)) ++p;
    std::size_t q = p;
    while (in(q, 0x20, 0x2F)) ++q;
    if (in(q, 0x30, 0x3F)) {
      // Parameter bytes after an intermediate: the sequence is malformed,
      // and ignored to its end.
      while (in(q, 0x20, 0x3F)) ++q;
      return in(q, 0x40, 0x7E) ? q + 1 : q;
    }
    // Broken off before a final byte: nothing is carried out, and feed reads the byte at q as
    // ordinary input.
    if (!in(q, 0x40, 0x7E)) return q;
    control(bytes.substr(i + 1, p - i - 1), bytes.substr(p, q - p), bytes[q]);
    return q + 1;
  }
  std::size_t q = i;
  while (in(q, 0x20, 0x2F)) ++q;
  // Sequences without a bracket are swallowed with no effect. After ESC ESC only the first is
  // dropped, and the second starts a sequence of its own.
  return in(q, 0x30, 0x7E) ? q + 1 : q;
}

void PcGrid::control(std::string_view parameters, std::string_view intermediates, char f) {
  // The speed code changes no cell; nothing else with an intermediate, a
  // private marker or a sub-parameter is the PC's.
  if (!intermediates.empty()) return;
  if (parameters.find_first_of("<=>?:") != std::string_view::npos) return;
  std::vector<unsigned> p;
  if (!parameters.empty()) {
    p.push_back(0);
    for (char c : parameters) {
      if (c == ';') {
        p.push_back(0);
      } else {
        // Only digits get here. The cap keeps long numbers from overflowing, here and in the sums
        // for the cursor below.
        p.back() = std::min(p.back() * 10 + static_cast<unsigned>(c - '0'), 65535u);
      }
    }
  }
  if (p.size() > 16) return;
  const int n0 = p.empty() ? 0 : static_cast<int>(p[0]);
  const int n1 = p.size() < 2 ? 0 : static_cast<int>(p[1]);
  // For moves and edits, a missing or zero count means 1. J and K use n0, where 0 is a choice of
  // its own.
  const int n = std::max(n0, 1);
  // The relative moves: up, down, right and left.
  static constexpr struct {
    char final_byte;
    int down, right;
  } moves[] = {{'A', -1, 0}, {'B', 1, 0}, {'C', 0, 1}, {'D', 0, -1}};
  for (const auto& m : moves) {
    if (f == m.final_byte) return move(row_ + m.down * n, col_ + m.right * n);
  }
  switch (f) {
    case 'H':
    case 'f':
      move(n, std::max(n1, 1));
      break;
    case 's':
      saved_ = {row_, col_};
      break;
    case 'u':
      move(saved_.first, saved_.second);
      break;
    case 'J': {
      // Indexes from 0, with `to` exclusive: at row 2, column 3 of 80 columns, here is 82, and 1J
      // blanks 0 to 82, the cursor's cell included.
      const int here = (row_ - 1) * cols_ + col_ - 1;
      const int total = rows_ * cols_;
      const int from = n0 == 0 ? here : 0;
      const int to = n0 == 1 ? here + 1 : total;
      if (n0 > 2) break;
      std::fill(cells_.begin() + from, cells_.begin() + to, blank());
      if (n0 == 2) move(1, 1);
      break;
    }
    case 'K':
      if (n0 > 2) break;
      for (int c = n0 == 0 ? col_ : 1; c <= (n0 == 1 ? col_ : cols_); ++c) at(row_, c) = blank();
      break;
    case 'L':
    case 'M': {
      // Held to the rows from the cursor down, or the iterators would leave the vector: 5L on row
      // 24 of 25 blanks two rows.
      const int count = std::min(n, rows_ - row_ + 1);
      auto first = cells_.begin() + (row_ - 1) * cols_;
      auto moved = static_cast<std::ptrdiff_t>(count * cols_);
      if (f == 'L') {
        std::move_backward(first, cells_.end() - moved, cells_.end());
        std::fill(first, first + moved, blank());
      } else {
        std::move(first + moved, cells_.end(), first);
        std::fill(cells_.end() - moved, cells_.end(), blank());
      }
      break;
    }
    case '@':
    case 'P': {
      // As for rows, but `last` is the end of the cursor's row, so the rows below are not touched.
      const int count = std::min(n, cols_ - col_ + 1);
      auto first = cells_.begin() + (row_ - 1) * cols_ + col_ - 1;
      auto last = cells_.begin() + row_ * cols_;
      if (f == '@') {
        std::move_backward(first, last - count, last);
        std::fill(first, first + count, blank());
      } else {
        std::move(first + count, last, first);
        std::fill(last - count, last, blank());
      }
      break;
    }
    case 'm':
      sgr(p.empty() ? std::vector<unsigned>{0} : p);
      break;
    default:
      break;
  }
}

void PcGrid::sgr(const std::vector<unsigned>& codes) {
  // Codes apply from left to right, and unknown ones are passed over. For 38 and 48, i also skips
  // the arguments: in 38;5;1 the 1 does not turn bright on.
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const unsigned c = codes[i];
    if (c == 0) {
      fg_ = 7, bg_ = 0;
      bright_ = blink_ = reverse_ = conceal_ = false;
    } else if (c == 1 || c == 22) {
      bright_ = c == 1;
    } else if (c == 5 || c == 25) {
      blink_ = c == 5;
    } else if (c == 7 || c == 27) {
      reverse_ = c == 7;
    } else if (c == 8 || c == 28) {
      conceal_ = c == 8;
    } else if (c >= 30 && c <= 37) {
      fg_ = static_cast<int>(c - 30);
    } else if (c == 39) {
      fg_ = 7;
    } else if (c >= 40 && c <= 47) {
      bg_ = static_cast<int>(c - 40);
    } else if (c == 49) {
      bg_ = 0;
    } else if ((c == 38 || c == 48) && i + 1 < codes.size()) {
      // 5;n or 2;r;g;b: a colour the PC does not have, and its arguments.
      i += codes[i + 1] == 5 ? 2 : codes[i + 1] == 2 ? 4 : 1;
    }
  }
}

}  // namespace marquil::test
