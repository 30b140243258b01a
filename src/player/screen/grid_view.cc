#include "player/screen/grid_view.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "player/screen/cell_words.h"
#include "player/screen/glyphs.h"
#include "player/screen/step_bytes.h"

namespace marquil::player {

void GridView::erase(Erase what, Cursor at, const Sequence*) {
  const unsigned row = at.row - 1, col = at.col - 1, columns = grid_.columns();
  switch (what) {
    case Erase::line_right:
      grid_.fill(row, col, columns, blank_);
      break;
    case Erase::line_left:
      grid_.fill(row, 0, col + 1, blank_);
      break;
    case Erase::line:
      grid_.fill(row, 0, columns, blank_);
      break;
    case Erase::below:
      grid_.fill(row, col, columns, blank_);
      for (unsigned r = row + 1; r < grid_.rows(); ++r) grid_.fill(r, 0, columns, blank_);
      break;
    case Erase::above:
      for (unsigned r = 0; r < row && r < grid_.rows(); ++r) grid_.fill(r, 0, columns, blank_);
      grid_.fill(row, 0, col + 1, blank_);
      break;
    case Erase::all:
      for (unsigned r = 0; r < grid_.rows(); ++r) grid_.fill(r, 0, columns, blank_);
      break;
  }
}

void GridView::edit(Edit what, Cursor at, unsigned count, const Sequence*) {
  const int n = static_cast<int>(count);
  switch (what) {
    case Edit::insert_lines:
      grid_.shift_rows(at.row - 1, grid_.rows(), -n, blank_);
      break;
    case Edit::delete_lines:
      grid_.shift_rows(at.row - 1, grid_.rows(), n, blank_);
      break;
    case Edit::insert_characters:
      grid_.shift_cells(at.row - 1, at.col - 1, n, blank_);
      break;
    case Edit::delete_characters:
      grid_.shift_cells(at.row - 1, at.col - 1, -n, blank_);
      break;
  }
}

GridScreen::GridScreen(unsigned columns, unsigned rows, bool canvas, ScreenText text, unsigned screen_rows)
    : grid_(std::clamp(columns, 1u, 65535u), std::clamp(rows, 1u, 65535u)),
      view_(grid_),
      parser_(text),
      pc_(columns, rows, view_, canvas, screen_rows) {
  make_glyph_words(glyph_words_);
}

void GridScreen::feed(std::string_view bytes) {
  parser_.new_piece();
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end && !pc_.ended()) {
    if (shortcuts_ && parser_.idle() && (p = fast(p, end)) == end) break;
    pc_.act(parser_.next(p, end));
  }
}

// The shortcut.

using namespace step_bytes;

// `n` bytes of text as the PC writes them, at (row, col) of the grid,
// counting from 0.
void GridScreen::put_text(unsigned row, unsigned col, const char* text, std::size_t n, Rendition r) {
  Cell* const cells = run_;
  const std::uint64_t pen = pen_word(r);
  for (std::size_t done = 0; done < n;) {
    const std::size_t part = std::min(n - done, std::size(run_));
    for (std::size_t i = 0; i < part; ++i) {
      const std::uint64_t w = glyph_words_[static_cast<unsigned char>(text[done + i])] | pen;
      std::memcpy(static_cast<void*>(&cells[i]), &w, sizeof w);
    }
    grid_.put(row, col + static_cast<unsigned>(done), cells, part);
    done += part;
  }
}

const char* GridScreen::fast(const char* p, const char* end) {
  for (;;) {
    const char* q = *p == '\x1b' ? steps(p, end) : p;
    if (q == p) q = cells_and_colours(p, end);
    if (q == p || q == end || pc_.ended()) return q;
    p = q;
  }
}

const char* GridScreen::steps(const char* p, const char* end) {
  unsigned row = 0, col = 0;
  const char* q = read_position(p, end, row, col);
  if (q == nullptr || row > pc_.rows() || col > pc_.columns() || end - q < 3 || q[0] != '\x1b' || q[1] != '[') return p;
  const char* f = q + 2;
  while (f < end && ((*f >= '0' && *f <= '9') || *f == ';')) ++f;
  if (f == end) return p;
  if (*f == 'm') return colour_steps(p, end, row, col, f + 1);
  unsigned k = 0, row2 = 0, col2 = 0;
  if (*f != 'P' || read_number(q + 2, f, k) != f) return p;
  const char* text = read_position(f + 1, end, row2, col2);
  if (text == nullptr || row2 != row) return p;
  return ticker_steps(p, end, row, col, k, col2, text);
}

// The same position, colours and text of the same length, again and
// again: the colours are those of the first step each time (an SGR sets
// what it sets whatever the pen was), and the cells are the last step's.
// The first step goes through the PC, which sets the pen; the cells that
// the steps after it changed on the way are marked.
const char* GridScreen::colour_steps(const char* p, const char* end, unsigned row, unsigned col, const char* text) {
  const std::size_t n = printable_run(text, end, pc_.columns() - col + 1);
  if (n == 0 || col + n > pc_.columns() || (text + n < end && printable(text[n]))) return p;
  const auto prefix = static_cast<std::size_t>(text - p);
  const std::size_t step = prefix + n;
  const char* last = p;  // the last step's start
  for (const char* next = p + step; static_cast<std::size_t>(end - next) >= step; next += step) {
    if (!same_bytes(next, p, prefix) || printable_run(next + prefix, end, n) != n ||
        (next + step < end && printable(next[step])))
      break;
    last = next;
  }
  if (last == p) return p;
  const char* q = p;
  while (q < p + step) pc_.act(parser_.next(q, end));
  // The cells that changed from one step to the next.
  std::size_t left = n, right = 0;
  for (const char* a = p + prefix; a != last + prefix && (left > 0 || right < n); a += step) {
    const char* b = a + step;
    std::size_t i = 0, j = n;
    while (i < n && a[i] == b[i]) ++i;
    if (i == n) continue;
    while (a[j - 1] == b[j - 1]) --j;
    left = std::min(left, i);
    right = std::max(right, j);
  }
  put_text(row - 1, col - 1, last + prefix, n, rendition_of(pc_.rendition_code()));
  if (left < right)
    grid_.mark(col - 1 + static_cast<unsigned>(left), row - 1, col - 1 + static_cast<unsigned>(right), row);
  return last + step;
}

// A ticker's steps, each ESC "[" row ";" from "H" ESC "[" k "P" ESC "["
// row ";" col "H" and k printable bytes: the row from `from` on goes left
// by k, and the k bytes are written at `col`. After many, the row has gone
// left by k for each, and each step's text has gone left by k for each
// step after it: only the texts still at `from` or right of it are
// written.
const char* GridScreen::ticker_steps(const char* p, const char* end, unsigned row, unsigned from, unsigned k,
                                     unsigned col, const char* text) {
  const unsigned cols = pc_.columns();
  if (col < from || col + k > cols || (col + k - 1 - from) / k + 1 > ticker_texts) return p;
  const auto prefix = static_cast<std::size_t>(text - p);
  const std::size_t step = prefix + k;
  std::size_t steps = 0;
  const char* next = p;
  if (prefix <= 24 && k <= 8) {
    // Most: the prefix in three words, the text in one, while 32 bytes
    // are left.
    char want_bytes[24] = {}, mask_bytes[24] = {}, text_bytes[8] = {};
    std::memcpy(want_bytes, p, prefix);
    std::memset(mask_bytes, 0xFF, prefix);
    std::memset(text_bytes, 0xFF, k);
    std::uint64_t want[3], mask[3], text_mask;
    std::memcpy(want, want_bytes, sizeof want);
    std::memcpy(mask, mask_bytes, sizeof mask);
    std::memcpy(&text_mask, text_bytes, sizeof text_mask);
    for (; end - next >= 32 && static_cast<std::size_t>(end - next) >= step; next += step) {
      std::uint64_t w[4];
      std::memcpy(w, next, 24);
      std::memcpy(&w[3], next + prefix, 8);
      if (((w[0] ^ want[0]) & mask[0]) != 0 || ((w[1] ^ want[1]) & mask[1]) != 0 || ((w[2] ^ want[2]) & mask[2]) != 0 ||
          (unprintable(w[3]) & text_mask) != 0)
        break;
      texts_[steps++ % ticker_texts] = next + prefix;
    }
  }
  for (; static_cast<std::size_t>(end - next) >= step; next += step) {
    if ((steps > 0 && !same_bytes(next, p, prefix)) || printable_run(next + prefix, end, k) != k) break;
    texts_[steps++ % ticker_texts] = next + prefix;
  }
  if (steps == 0) return p;
  const Rendition pen = rendition_of(pc_.rendition_code());
  const unsigned span = cols - from + 1;
  grid_.shift_cells(row - 1, from - 1, -static_cast<int>(std::min<std::size_t>(steps * k, span)), Cell{' ', pen, U' '});
  for (std::size_t m = 0; m < steps; ++m) {
    // Step steps - 1 - m's text, gone left by k for each of the m after it.
    const std::size_t back = k * m;
    if (back > col + k - 1 - from) break;
    // Its first column is col - back, which may be left of `from`.
    const std::size_t skip = col < from + back ? from + back - col : 0;
    put_text(row - 1, static_cast<unsigned>(col + skip - back - 1), texts_[(steps - 1 - m) % ticker_texts] + skip,
             k - skip, pen);
  }
  pc_.follow(Cursor{row, col + k}, pc_.pen());
  return next;
}

void GridScreen::end_file() {
  pc_.act(parser_.finish());
  pc_.next_file();
}

}  // namespace marquil::player

namespace marquil::player {

// Cells in the cursor's row short of its last column (which would wrap),
// colours (SGR), moves to the right (CUF), positions in the rows so far
// (CUP, HVP), carriage returns and line feeds above the last row among
// them, as the parser and the PC would take them, straight into the grid.
const char* GridScreen::cells_and_colours(const char* p, const char* end) {
  Cursor cur = pc_.cursor();
  const unsigned cols = pc_.columns();
  if (cur.row > pc_.rows()) return p;  // below a canvas's rows so far
  const Glyphs& g = glyphs();
  const bool utf8 = parser_.text() == ScreenText::utf8;
  const std::uint16_t* const shows = pc_.shows();
  PcPen pen = pc_.pen();
  Rendition r = rendition_of(pc_.rendition_code());
  std::uint64_t pen_cell = pen_word(r);
  // The cells are gathered while they go on in the row, and put in the
  // grid at once.
  std::size_t pending = 0;
  unsigned pending_col = 0;
  auto flush = [&] {
    if (pending > 0) grid_.put(cur.row - 1, pending_col - 1, line_, pending);
    pending = 0;
  };
  const char* q = p;
  while (q < end) {
    if (*q == '\x1b') {
      // ESC "[", numbers and ';', then "m" or "C"; what is not passes to
      // the parser.
      if (end - q < 3 || q[1] != '[') break;
      // Colours of one number or two, known by their bytes: what they do
      // to the pen, worked out once.
      if (unsigned place = 0; end - q >= Parser::known_room) {
        if (const Parser::Known* k = parser_.known(q, place); k != nullptr && k->final_byte == 'm') {
          pen.apply(colours_.change(*k, place));
          r = rendition_of(shows[pen.state()]);
          pen_cell = pen_word(r);
          q += k->size;
          continue;
        }
      }
      std::uint16_t params[Sequence::max_params] = {};
      std::size_t count = 0;
      const char* f = q + 2;
      for (; f < end; ++f) {
        if (*f >= '0' && *f <= '9') {
          if (count == 0) count = 1;
          std::uint16_t& n = params[count - 1];
          n = static_cast<std::uint16_t>(std::min(n * 10u + static_cast<unsigned>(*f - '0'), 65535u));
        } else if (*f == ';') {
          if (count == 0) count = 1;
          if (++count > Sequence::max_params) break;
        } else {
          break;
        }
      }
      if (f == end || count > Sequence::max_params) break;
      if (*f == 'm') {
        pen.apply(params, count);
        r = rendition_of(shows[pen.state()]);
        pen_cell = pen_word(r);
      } else if (*f == 'C' && count <= 1) {
        flush();
        cur.col = std::min(cur.col + std::max<unsigned>(params[0], 1u), cols);
      } else if (*f == 'H' || *f == 'f') {
        // A position may begin steps (steps()): they are looked for first.
        const unsigned row = std::max<unsigned>(params[0], 1u);
        if (q != p || row > pc_.rows()) break;
        flush();
        cur = Cursor{row, std::clamp<unsigned>(params[1], 1u, cols)};
      } else {
        break;
      }
      q = f + 1;
      continue;
    }
    if (*q == '\r') {
      flush();
      cur.col = 1;
      ++q;
      continue;
    }
    if (*q == '\n' && cur.row < pc_.rows()) {  // a line feed that does not scroll
      flush();
      ++cur.row;
      ++q;
      continue;
    }
    const char* t = q;
    const std::size_t room = cols - cur.col;  // the last column wraps
    while (t < end && static_cast<std::size_t>(t - q) < room) {
      const ByteKind kind = g.kind[static_cast<unsigned char>(*t)];
      if (kind != ByteKind::cell && (kind != ByteKind::high || utf8)) break;
      ++t;
    }
    if (t == q) break;
    if (pending == 0) pending_col = cur.col;
    for (; q < t; ++q, ++cur.col) {
      if (pending == std::size(line_)) {
        flush();
        pending_col = cur.col;
      }
      const std::uint64_t w = glyph_words_[static_cast<unsigned char>(*q)] | pen_cell;
      std::memcpy(static_cast<void*>(&line_[pending++]), &w, sizeof w);
    }
  }
  flush();
  if (q != p) {
    pc_.follow(cur, pen);
    view_.pen(r);
  }
  return q;
}

}  // namespace marquil::player
