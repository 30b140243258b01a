#include "player/record/page_steps.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "player/record/web_page.h"
#include "player/screen/cell_words.h"
#include "player/screen/glyphs.h"
#include "player/screen/step_bytes.h"

namespace marquil::player {

namespace {

// Whether a cell on the screen shows what `cell` does: the same glyph in
// the same colours (the bytes before the character), compared without a
// branch.
static_assert(offsetof(Cell, character) == 4);
inline std::uint8_t shows_the_same(const Cell& now, std::uint64_t cell) {
  std::uint64_t w;
  std::memcpy(&w, &now, sizeof w);
  return static_cast<std::uint8_t>(((w ^ cell) & 0xFFFFFFFFu) == 0);
}

}  // namespace

PageSteps::PageSteps() { make_glyph_words(glyph_words_); }

// Step m's DCH moves the row from `from` on left by k, and its text goes
// in at `col`: a cell right of the text has come from k columns further
// right at each step, so after step m's deletion the cells under its text
// are those that stood k * (m + 1) columns right of it before the first
// step, or blanks where that is past the row's end.
const char* PageSteps::take(const char* p, const char* end, std::uint64_t position, ScreenText text_kind, Pc& pc,
                            PageView& view) {
  using namespace step_bytes;
  unsigned row = 0, from = 0, k = 0, row2 = 0, col = 0;
  const char* const deletion = read_position(p, end, row, from);
  if (deletion == nullptr || row > pc.rows() || end - deletion < 3 || deletion[0] != '\x1b' || deletion[1] != '[')
    return p;
  const char* const f = read_number(deletion + 2, end, k);
  if (f == nullptr || f == end || *f != 'P') return p;
  const char* const text = read_position(f + 1, end, row2, col);
  const unsigned cols = pc.columns();
  if (text == nullptr || row2 != row || col < from || k > max_ticker || col + k > cols ||
      (col + k - 1 - from) / k + 1 > texts)
    return p;

  Grid& grid = view.grid_;
  if (grid.columns() != cols || grid.rows() < pc.rows()) return p;
  PageOps& ops = view.ops_;
  const Rendition pen = rendition_of(pc.rendition_code());
  const Cell blank{' ', pen, U' '};
  const std::uint64_t pen_cell = pen_word(pen);
  const unsigned r = row - 1, left = from - 1, at = col - 1;
  const Cell* const before = &grid.at(r, 0);  // the row as it was before the first step
  const auto moved = static_cast<std::uint64_t>(deletion - p), deleted = static_cast<std::uint64_t>(f + 1 - p);
  const auto prefix = static_cast<std::size_t>(text - p);
  const std::size_t step = prefix + k;
  const ByteKind* const kinds = glyphs().kind;
  const bool utf8 = text_kind == ScreenText::utf8;
  auto in_text = [kinds, utf8](char c) {
    const ByteKind kind = kinds[static_cast<unsigned char>(c)];
    return kind == ByteKind::cell || (kind == ByteKind::high && !utf8);
  };
  // Most steps: the prefix in three words and the text in one, while 32
  // bytes are left.
  const bool words = prefix <= 24 && k <= 8;
  std::uint64_t want[3] = {}, mask[3] = {}, text_mask = 0;
  if (words) {
    char want_bytes[24] = {}, mask_bytes[24] = {}, text_bytes[8] = {};
    std::memcpy(want_bytes, p, prefix);
    std::memset(mask_bytes, 0xFF, prefix);
    std::memset(text_bytes, 0xFF, k);
    std::memcpy(want, want_bytes, sizeof want);
    std::memcpy(mask, mask_bytes, sizeof mask);
    std::memcpy(&text_mask, text_bytes, sizeof text_mask);
  }
  PageOps::TickerShape shape;
  shape.step = step;
  shape.deleted = static_cast<std::size_t>(deleted);
  shape.text = prefix;
  shape.row = r;
  shape.from = left;
  shape.count = k;
  shape.column = at;
  shape.n = k;
  shape.r = pen;
  // The steps a few dozen at a time: first those that follow and the cells
  // of each that are fresh, then their operations.
  constexpr std::size_t chunk = 64;
  std::uint32_t fresh[chunk];
  std::size_t steps = 0;
  for (const char* next = p;;) {
    const char* const first = next;
    std::size_t found = 0;
    for (; found < chunk && static_cast<std::size_t>(end - next) >= step; next += step, ++found) {
      if (words && end - next >= 32) {
        // Each word read on its own: copied out as one block and read
        // back, they would wait for the copy.
        std::uint64_t w0, w1, w2, w3;
        std::memcpy(&w0, next, 8);
        std::memcpy(&w1, next + 8, 8);
        std::memcpy(&w2, next + 16, 8);
        std::memcpy(&w3, next + prefix, 8);
        if (((w0 ^ want[0]) & mask[0]) != 0 || ((w1 ^ want[1]) & mask[1]) != 0 || ((w2 ^ want[2]) & mask[2]) != 0 ||
            (unprintable(w3) & text_mask) != 0)
          break;
      } else if ((next != p && !same_bytes(next, p, prefix)) || printable_run(next + prefix, end, k) != k) {
        break;
      }
      // The parser's text goes on while there are cells: a step's text is
      // an event of its own only where a byte that is none comes after it.
      if (next + step < end && in_text(next[step])) break;
      const char* const glyphs = next + prefix;
      const std::size_t under = at + std::size_t{k} * (steps + found + 1);
      std::uint32_t bits = 0;
      for (std::size_t i = 0; i < k; ++i) {
        const Cell& now = under + i < cols ? before[under + i] : blank;
        const std::uint8_t same = shows_the_same(now, glyph_words_[static_cast<unsigned char>(glyphs[i])] | pen_cell);
        bits |= static_cast<std::uint32_t>(same ^ 1u) << i;
      }
      fresh[found] = bits;
      texts_[(steps + found) % texts] = glyphs;
    }
    const std::uint64_t line = position + static_cast<std::uint64_t>(first - p);
    for (std::size_t m = 0; m < found;) {
      m += ops.ticker_steps(shape, line + m * step, first + m * step + prefix, fresh + m, found - m);
      if (m == found) break;
      // One that the operations take event by event: each sequence where
      // its bytes end, the text from the byte after the one before it.
      const std::uint64_t at_line = line + m * step;
      const char* const glyphs = first + m * step + prefix;
      for (std::size_t i = 0; i < k; ++i) {
        const std::uint64_t w = glyph_words_[static_cast<unsigned char>(glyphs[i])] | pen_cell;
        std::memcpy(static_cast<void*>(&cells_[i]), &w, sizeof w);
        same_[i] = static_cast<std::uint8_t>((fresh[m] >> i & 1) ^ 1);
      }
      ops.reach(at_line + moved);
      ops.reach(at_line + deleted);
      ops.edit(PageEdit::delete_characters, r, left, k);
      ops.reach(at_line + prefix);
      ops.reach(at_line + prefix + 1, at_line + step);
      ops.put(r, at, cells_, k, same_);
      ++m;
    }
    steps += found;
    if (found < chunk) break;
  }
  if (steps == 0) return p;
  // The row after them all: gone left by k for each step, and each step's
  // text gone left by k for each step after it; only the texts still at
  // `from` or right of it are in it.
  const unsigned span = cols - from + 1;
  grid.shift_cells(r, left, -static_cast<int>(std::min<std::size_t>(steps * k, span)), blank);
  for (std::size_t m = 0; m < steps; ++m) {
    const std::size_t back = std::size_t{k} * m;
    if (back > col + k - 1 - from) break;
    const std::size_t skip = col < from + back ? from + back - col : 0;
    const char* const t = texts_[(steps - 1 - m) % texts] + skip;
    for (std::size_t i = 0; i < k - skip; ++i) {
      const std::uint64_t w = glyph_words_[static_cast<unsigned char>(t[i])] | pen_cell;
      std::memcpy(static_cast<void*>(&cells_[i]), &w, sizeof w);
    }
    grid.put(r, static_cast<unsigned>(col + skip - back - 1), cells_, k - skip);
  }
  pc.follow(Cursor{row, col + k}, pc.pen());
  return p + steps * step;
}

const char* PageSteps::cells_and_colours(const char* p, const char* end, std::uint64_t position, Parser& parser, Pc& pc,
                                         PageView& view) {
  Grid& grid = view.grid_;
  PageOps& ops = view.ops_;
  Cursor cur = pc.cursor();
  const unsigned cols = pc.columns();
  if (cur.row > pc.rows() || grid.columns() != cols || grid.rows() < pc.rows()) return p;
  const ByteKind* const kinds = glyphs().kind;
  const bool utf8 = parser.text() == ScreenText::utf8;
  const std::uint16_t* const shows = pc.shows();
  PcPen pen = pc.pen();
  Rendition r = rendition_of(pc.rendition_code());
  std::uint64_t pen_cell = pen_word(r);
  const unsigned row = cur.row - 1;
  std::size_t pending = 0;
  unsigned pending_col = 0;
  auto flush = [&] {
    if (pending > 0) grid.put(row, pending_col - 1, cells_, pending);
    pending = 0;
  };
  const char* q = p;
  while (q < end) {
    if (*q == '\x1b') {
      if (end - q < Parser::known_room) break;
      unsigned place = 0;
      const Parser::Known* k = parser.known(q, place);
      if (k == nullptr || k->final_byte != 'm') break;
      pen.apply(colours_.change(*k, place));
      r = rendition_of(shows[pen.state()]);
      pen_cell = pen_word(r);
      q += k->size;
      ops.reach(position + static_cast<std::uint64_t>(q - p));
      continue;
    }
    // A run of cells, as the parser reads it, that the PC writes in one
    // go without wrapping.
    const char* t = q;
    while (t < end) {
      const ByteKind kind = kinds[static_cast<unsigned char>(*t)];
      if (kind != ByteKind::cell && (kind != ByteKind::high || utf8)) break;
      ++t;
    }
    const auto n = static_cast<std::size_t>(t - q);
    if (n == 0 || n > max_text || cur.col + n > cols) break;
    // The cells go on to the right, each written once: they are gathered
    // and put in the mirror at once, and the cells under a run are still
    // the mirror's.
    if (pending + n > max_text) flush();
    if (pending == 0) pending_col = cur.col;
    Cell* const cells = cells_ + pending;
    const Cell* const under = &grid.at(row, cur.col - 1);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t w = glyph_words_[static_cast<unsigned char>(q[i])] | pen_cell;
      std::memcpy(static_cast<void*>(&cells[i]), &w, sizeof w);
      same_[i] = shows_the_same(under[i], w);
    }
    ops.reach(position + static_cast<std::uint64_t>(q - p) + 1, position + static_cast<std::uint64_t>(t - p));
    ops.put(row, cur.col - 1, cells, n, same_);
    pending += n;
    cur.col += static_cast<unsigned>(n);
    q = t;
  }
  flush();
  if (q == p) return p;
  pc.follow(cur, pen);
  view.pen(r);
  return q;
}

}  // namespace marquil::player
