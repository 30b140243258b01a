// The web page's drawing operations (page_ops.h) replayed onto a grid, as
// the page's script does: for the tests of the page writer. Header-only, so
// that the fuzz target, built apart, can use it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/record/page_ops.h"
#include "player/screen/glyphs.h"
#include "player/screen/grid.h"
#include "support/page_parts.h"

namespace marquil::test {

// What a replay leaves behind. One that stops early, at `begun` or at a broken operation, still
// returns what was drawn up to there.
struct Replayed {
  player::Grid grid;
  std::uint64_t length = 0;  // of the line: where the stream's position ends
  std::vector<std::pair<std::uint64_t, std::optional<std::uint32_t>>> speeds;
  bool well_formed = true;  // every operation whole, and known
  std::string text;         // the glyphs of every text, in order
};

// The operations of `ops` due when the line has begun `begun` bytes (all of
// them by default), on a screen of `columns` by `rows`.
inline Replayed replay(std::string_view ops, unsigned columns, unsigned rows, std::uint64_t begun = UINT64_MAX) {
  namespace op = player::page_op;
  Replayed r{player::Grid(columns, rows), 0, {}, true, {}};
  player::Grid& g = r.grid;
  std::size_t at = 0;
  // Past the end it gives 0 and marks the operations malformed. That 0 has no high bit, so a
  // varint cut short ends at once.
  auto byte = [&]() -> unsigned {
    if (at >= ops.size()) {
      r.well_formed = false;
      return 0;
    }
    return static_cast<unsigned char>(ops[at++]);
  };
  // Seven bits a byte, the lowest first, with the high bit set while more follow: AC 02 is 0x2C +
  // (2 << 7) = 300. The shift stops below 64, so at most ten bytes are read.
  auto varint = [&]() {
    std::uint64_t n = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
      const unsigned b = byte();
      n |= std::uint64_t{b & 0x7F} << shift;
      if (b < 0x80) break;
    }
    return n;
  };
  unsigned row = 0, column = 0;
  player::Cell blank;
  std::uint64_t position = 0;
  const auto& glyphs = player::glyphs();
  while (at < ops.size() && r.well_formed) {
    const std::size_t start = at;
    const unsigned head = byte();
    if (head < 0x80) {
      // The head is the count less one: 0 draws one glyph, 0x7F draws 128.
      for (unsigned i = 0; i <= head; ++i) {
        const auto glyph = static_cast<std::uint8_t>(byte());
        // A timed glyph takes one byte of the line: with `begun` 3, a run of five from position 0
        // draws three and stops at the fourth. `length` then stays at the run's start, as it moves
        // on only after a whole run.
        if (++position > begun) return r;
        r.text += static_cast<char>(glyph);
        g.set(row, column++, player::Cell{glyph, blank.rendition, glyphs.character[glyph]});
      }
      r.length = position;
      continue;
    }
    if (head == op::untimed_text) {
      const std::uint64_t n = varint();
      // This text takes no bytes of the line, so `begun` does not stop it. The count comes from
      // the data and may be huge; the check of well_formed ends the loop once the bytes run out.
      for (std::uint64_t i = 0; i < n && r.well_formed; ++i) {
        const auto glyph = static_cast<std::uint8_t>(byte());
        r.text += static_cast<char>(glyph);
        g.set(row, column++, player::Cell{glyph, blank.rendition, glyphs.character[glyph]});
      }
      continue;
    }
    if (head < op::wait_long || head == op::wait_long) {
      const std::uint64_t n = head < op::wait_long ? head - op::wait + 1 : varint();
      // A wait is due whole or not at all: at position 10, a wait of 5 with `begun` 12 ends the
      // replay. If the position just reaches `begun`, the operations that follow and take no byte
      // still apply.
      if (position + n > begun) {
        at = start;
        return r;
      }
      position += n;
      r.length = position;
      continue;
    }
    if (head == op::colour || head == op::colour_blink) {
      const unsigned a = byte();
      blank.rendition = {static_cast<std::uint8_t>(a & 15), static_cast<std::uint8_t>(a >> 4),
                         head == op::colour_blink};
    } else if (head == op::next_row) {
      ++row;
      column = 0;
    } else if (head == op::left) {
      --column;
    } else if (head == op::column) {
      column = static_cast<unsigned>(varint());
    } else if (head == op::go_to) {
      row = static_cast<unsigned>(varint());
      column = static_cast<unsigned>(varint());
    } else if (head == op::scroll) {
      g.shift_rows(0, g.rows(), 1, blank);
    } else if (head >= op::clear && head < op::clear + 6) {
      const unsigned columns_ = g.columns();
      switch (static_cast<player::Clear>(head - op::clear)) {
        case player::Clear::line_right:
          g.fill(row, column, columns_, blank);
          break;
        case player::Clear::line_left:
          // The end of a fill is exclusive, so the + 1 takes in the cursor's own cell.
          g.fill(row, 0, column + 1, blank);
          break;
        case player::Clear::line:
          g.fill(row, 0, columns_, blank);
          break;
        case player::Clear::below:
          g.fill(row, column, columns_, blank);
          for (unsigned y = row + 1; y < g.rows(); ++y) g.fill(y, 0, columns_, blank);
          break;
        case player::Clear::above:
          // A go_to can set a row far below the grid; the second bound keeps the loop to rows that
          // exist.
          for (unsigned y = 0; y < row && y < g.rows(); ++y) g.fill(y, 0, columns_, blank);
          g.fill(row, 0, column + 1, blank);
          break;
        case player::Clear::all:
          for (unsigned y = 0; y < g.rows(); ++y) g.fill(y, 0, columns_, blank);
          break;
      }
    } else if (head >= op::edit && head < op::edit + 4) {
      // Capped before it becomes an int: a count of 2^32 - 1 could otherwise turn into -1 and
      // reverse the edit.
      const int n = static_cast<int>(std::min<std::uint64_t>(varint(), 1u << 20));
      switch (static_cast<player::PageEdit>(head - op::edit)) {
        case player::PageEdit::insert_lines:
          g.shift_rows(row, g.rows(), -n, blank);
          break;
        case player::PageEdit::delete_lines:
          g.shift_rows(row, g.rows(), n, blank);
          break;
        case player::PageEdit::insert_characters:
          // The signs are the reverse of those for rows: here a positive count inserts, while in
          // shift_rows it deletes.
          g.shift_cells(row, column, n, blank);
          break;
        case player::PageEdit::delete_characters:
          g.shift_cells(row, column, -n, blank);
          break;
      }
    } else if (head == op::grow) {
      g.grow(static_cast<unsigned>(std::min<std::uint64_t>(varint(), 1u << 20)));
    } else if (head == op::speed) {
      r.speeds.emplace_back(position, static_cast<std::uint32_t>(varint()));
    } else if (head == op::chosen_speed) {
      r.speeds.emplace_back(position, std::nullopt);
    } else {
      // The length of an unknown operation can't be told, so nothing after it can be read.
      r.well_formed = false;
    }
  }
  return r;
}

// The glyphs of every text in a page's files, in order.
inline std::string page_text(std::string_view page) {
  std::string out;
  for (const PageFilePart& file : page_files(page)) out += replay(file.ops, 1, 1).text;
  return out;
}

}  // namespace marquil::test
