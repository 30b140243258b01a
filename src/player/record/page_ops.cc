#include "player/record/page_ops.h"

#include <bit>

namespace marquil::player {

namespace {

// The most bytes that an operation's head takes: a WAIT, a GOTO, a COLOUR,
// a TEXT's head or an EDIT, each with its varints.
constexpr std::size_t max_head = 48;

[[gnu::always_inline]] inline char* put_varint(char* o, std::uint64_t n) {
  for (; n >= 0x80; n >>= 7) *o++ = static_cast<char>(0x80 | (n & 0x7F));
  *o++ = static_cast<char>(n);
  return o;
}

}  // namespace

[[gnu::always_inline]] inline char* PageOps::wait_for(char* o, std::uint64_t position) {
  if (position <= position_) return o;
  const std::uint64_t n = position - position_;
  position_ = position;
  if (n <= page_op::max_wait) {
    *o++ = static_cast<char>(page_op::wait + n - 1);
    return o;
  }
  *o++ = static_cast<char>(page_op::wait_long);
  return put_varint(o, n);
}

[[gnu::always_inline]] inline char* PageOps::colour(char* o, Rendition r) {
  if (r == colour_) return o;
  *o++ = static_cast<char>(r.blink ? page_op::colour_blink : page_op::colour);
  *o++ = static_cast<char>((r.fg & 15) | (r.bg & 15) << 4);
  colour_ = r;
  return o;
}

[[gnu::always_inline]] inline char* PageOps::cursor_to(char* o, unsigned row, unsigned column) {
  if (row == row_ && column == column_) return o;
  if (row == row_ + 1 && column == 0) {
    *o++ = static_cast<char>(page_op::next_row);
  } else if (row == row_ && column + 1 == column_) {
    *o++ = static_cast<char>(page_op::left);
  } else if (row == row_) {
    *o++ = static_cast<char>(page_op::column);
    o = put_varint(o, column);
  } else {
    *o++ = static_cast<char>(page_op::go_to);
    o = put_varint(o, row);
    o = put_varint(o, column);
  }
  row_ = row;
  column_ = column;
  return o;
}

// The first cell at the target, each one after it a byte later, as far as
// the line has bytes for them; the rest at once after them. A run of cells
// on the screen already is left out where it is longer than the few bytes
// that moving past it takes.
void PageOps::put(unsigned row, unsigned column, const Cell* cells, std::size_t n, const std::uint8_t* same) {
  constexpr std::size_t gap = 4;
  const std::uint64_t start = std::max(position_, target_ == 0 ? 0 : target_ - 1);
  const std::size_t timed = last_ > start ? static_cast<std::size_t>(std::min<std::uint64_t>(n, last_ - start)) : 0;
  for (std::size_t i = 0; i < n;) {
    if (same != nullptr && same[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    for (std::size_t j = end; j < n && j - end < gap; ++j) {
      if (same == nullptr || same[j] == 0) end = j + 1;
    }
    if (i < timed) {
      const std::size_t to = std::min(end, timed);
      char* o = wait_for(room(2 * max_head), start + i);
      o = cursor_to(o, row, column + static_cast<unsigned>(i));
      done(text(o, cells + i, to - i, true));
      position_ = start + to;
      column_ = column + static_cast<unsigned>(to);
    }
    if (end > timed) {
      const std::size_t from = std::max(i, timed);
      char* o = wait_for(room(2 * max_head), start + timed);
      o = cursor_to(o, row, column + static_cast<unsigned>(from));
      done(text(o, cells + from, end - from, false));
      column_ = column + static_cast<unsigned>(end);
    }
    i = end;
  }
  target_ = std::max(target_, start + timed);
}

// With room for a head at `o`; each run takes room for its glyphs and the
// next head.
char* PageOps::text(char* o, const Cell* cells, std::size_t n, bool timed) {
  for (std::size_t i = 0; i < n;) {
    o = colour(o, cells[i].rendition);
    std::size_t run = 1;
    while ((!timed || run < page_op::max_text) && i + run < n && cells[i + run].rendition == colour_) ++run;
    if (timed) {
      *o++ = static_cast<char>(page_op::text + run - 1);
    } else {
      *o++ = static_cast<char>(page_op::untimed_text);
      o = put_varint(o, run);
    }
    done(o);
    o = room(run + max_head);
    for (std::size_t k = 0; k < run; ++k) o[k] = static_cast<char>(cells[i + k].glyph);
    o += run;
    i += run;
  }
  return o;
}

std::size_t PageOps::ticker_steps(const TickerShape& t, std::uint64_t line, const char* glyphs,
                                  const std::uint32_t* fresh, std::size_t steps) {
  // The colour stays the pen's: the deletion and the cells are in it.
  if (!(t.r == colour_) || !(t.r == pen_) || t.n == 0 || t.n > max_step || t.text <= t.deleted) return 0;
  constexpr unsigned gap = 4;
  std::size_t m = 0;
  for (; m < steps; ++m, line += t.step, glyphs += t.step) {
    const std::uint64_t deleted = line + t.deleted, text = line + t.text;
    if (target_ > deleted || position_ > deleted) break;
    // The deletion, at its sequence's end.
    char* o = wait_for(room(max_head + max_step * (max_head + 1)), deleted);
    o = cursor_to(o, t.row, t.from);
    *o++ = static_cast<char>(page_op::edit + static_cast<unsigned>(PageEdit::delete_characters));
    o = put_varint(o, t.count);
    // The cells, as put() writes cells that are all timed and of one
    // colour: each run of the fresh ones, with the runs fewer than `gap`
    // cells apart joined.
    for (std::uint32_t left = fresh[m]; left != 0;) {
      const auto i = static_cast<unsigned>(std::countr_zero(left));
      unsigned end = i + 1;
      // The next fresh cell within `gap` of the run's end joins it.
      for (std::uint32_t after = left >> end; (after & ((1u << gap) - 1)) != 0; after = left >> end)
        end += static_cast<unsigned>(std::countr_zero(after)) + 1;
      o = wait_for(o, text + i);
      o = cursor_to(o, t.row, t.column + i);
      *o++ = static_cast<char>(page_op::text + (end - i) - 1);
      for (unsigned k = i; k < end; ++k) *o++ = glyphs[k];
      position_ = text + end;
      column_ = t.column + end;
      left = end < 32 ? left >> end << end : 0;
    }
    done(o);
    target_ = last_ = text + t.n;
  }
  return m;
}

void PageOps::scroll() {
  char* o = wait_for(room(max_head), target_);
  o = colour(o, pen_);
  *o++ = static_cast<char>(page_op::scroll);
  done(o);
}

void PageOps::clear(Clear what, unsigned row, unsigned column) {
  char* o = wait_for(room(max_head), target_);
  o = colour(o, pen_);
  o = cursor_to(o, row, column);
  *o++ = static_cast<char>(page_op::clear + static_cast<unsigned>(what));
  done(o);
}

void PageOps::edit(PageEdit what, unsigned row, unsigned column, unsigned count) {
  char* o = wait_for(room(max_head), target_);
  o = colour(o, pen_);
  o = cursor_to(o, row, column);
  *o++ = static_cast<char>(page_op::edit + static_cast<unsigned>(what));
  o = put_varint(o, count);
  done(o);
}

void PageOps::grow(unsigned rows) {
  char* o = wait_for(room(max_head), target_);
  *o++ = static_cast<char>(page_op::grow);
  o = put_varint(o, rows);
  done(o);
}

void PageOps::speed(std::optional<std::uint32_t> baud) {
  char* o = wait_for(room(max_head), target_);
  if (baud) {
    *o++ = static_cast<char>(page_op::speed);
    o = put_varint(o, *baud);
  } else {
    *o++ = static_cast<char>(page_op::chosen_speed);
  }
  done(o);
}

void PageOps::finish(std::uint64_t position) {
  reach(position);
  char* o = wait_for(room(max_head), target_);
  done(o);
}

}  // namespace marquil::player
