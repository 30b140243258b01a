#include "player/record/page_ops.h"

namespace marquil::player {

// Each operation is put together in a buffer of the call's own and
// appended to the stream at once: a byte at a time into the string, every
// store could change the string's own size and pointer as far as the
// compiler knows, and each append checks for room.

namespace {

// The most bytes that an operation's head takes: a WAIT, a GOTO, a COLOUR,
// a TEXT's head or an EDIT, each with its varints.
constexpr std::size_t max_head = 48;

char* put_varint(char* o, std::uint64_t n) {
  for (; n >= 0x80; n >>= 7) *o++ = static_cast<char>(0x80 | (n & 0x7F));
  *o++ = static_cast<char>(n);
  return o;
}

}  // namespace

char* PageOps::wait_for(char* o, std::uint64_t position) {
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

char* PageOps::colour(char* o, Rendition r) {
  if (r == colour_) return o;
  *o++ = static_cast<char>(r.blink ? page_op::colour_blink : page_op::colour);
  *o++ = static_cast<char>((r.fg & 15) | (r.bg & 15) << 4);
  colour_ = r;
  return o;
}

char* PageOps::cursor_to(char* o, unsigned row, unsigned column) {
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
  Buffer b;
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
      b.at = wait_for(b.at, start + i);
      b.at = cursor_to(b.at, row, column + static_cast<unsigned>(i));
      text(b, cells + i, to - i, true);
      position_ = start + to;
      column_ = column + static_cast<unsigned>(to);
    }
    if (end > timed) {
      const std::size_t from = std::max(i, timed);
      b.at = wait_for(b.at, start + timed);
      b.at = cursor_to(b.at, row, column + static_cast<unsigned>(from));
      text(b, cells + from, end - from, false);
      column_ = column + static_cast<unsigned>(end);
    }
    i = end;
    if (b.room() < 2 * max_head) flush(b);
  }
  flush(b);
  target_ = std::max(target_, start + timed);
}

void PageOps::text(Buffer& b, const Cell* cells, std::size_t n, bool timed) {
  for (std::size_t i = 0; i < n;) {
    b.at = colour(b.at, cells[i].rendition);
    std::size_t run = 1;
    while ((!timed || run < page_op::max_text) && i + run < n && cells[i + run].rendition == colour_) ++run;
    if (timed) {
      *b.at++ = static_cast<char>(page_op::text + run - 1);
    } else {
      *b.at++ = static_cast<char>(page_op::untimed_text);
      b.at = put_varint(b.at, run);
    }
    // The glyphs go into the buffer while they fit with room for the next
    // head, else straight into the stream.
    if (b.room() >= run + 2 * max_head) {
      char* o = b.at;
      for (std::size_t k = 0; k < run; ++k) o[k] = static_cast<char>(cells[i + k].glyph);
      b.at = o + run;
    } else {
      flush(b);
      const std::size_t at = out_.size();
      out_.resize(at + run);
      for (std::size_t k = 0; k < run; ++k) out_[at + k] = static_cast<char>(cells[i + k].glyph);
    }
    i += run;
  }
}

void PageOps::flush(Buffer& b) {
  out_.append(b.bytes, static_cast<std::size_t>(b.at - b.bytes));
  b.at = b.bytes;
}

void PageOps::scroll() {
  Buffer b;
  b.at = wait_for(b.at, target_);
  b.at = colour(b.at, pen_);
  *b.at++ = static_cast<char>(page_op::scroll);
  flush(b);
}

void PageOps::clear(Clear what, unsigned row, unsigned column) {
  Buffer b;
  b.at = wait_for(b.at, target_);
  b.at = colour(b.at, pen_);
  b.at = cursor_to(b.at, row, column);
  *b.at++ = static_cast<char>(page_op::clear + static_cast<unsigned>(what));
  flush(b);
}

void PageOps::edit(PageEdit what, unsigned row, unsigned column, unsigned count) {
  Buffer b;
  b.at = wait_for(b.at, target_);
  b.at = colour(b.at, pen_);
  b.at = cursor_to(b.at, row, column);
  *b.at++ = static_cast<char>(page_op::edit + static_cast<unsigned>(what));
  b.at = put_varint(b.at, count);
  flush(b);
}

void PageOps::grow(unsigned rows) {
  Buffer b;
  b.at = wait_for(b.at, target_);
  *b.at++ = static_cast<char>(page_op::grow);
  b.at = put_varint(b.at, rows);
  flush(b);
}

void PageOps::speed(std::optional<std::uint32_t> baud) {
  Buffer b;
  b.at = wait_for(b.at, target_);
  if (baud) {
    *b.at++ = static_cast<char>(page_op::speed);
    b.at = put_varint(b.at, *baud);
  } else {
    *b.at++ = static_cast<char>(page_op::chosen_speed);
  }
  flush(b);
}

void PageOps::finish(std::uint64_t position) {
  reach(position);
  Buffer b;
  b.at = wait_for(b.at, target_);
  flush(b);
}

}  // namespace marquil::player
