#include "player/record/page_ops.h"

namespace marquil::player {

void PageOps::varint(std::uint64_t n) {
  for (; n >= 0x80; n >>= 7) out_ += static_cast<char>(0x80 | (n & 0x7F));
  out_ += static_cast<char>(n);
}

void PageOps::wait_for(std::uint64_t position) {
  if (position <= position_) return;
  const std::uint64_t n = position - position_;
  if (n <= page_op::max_wait) {
    out_ += static_cast<char>(page_op::wait + n - 1);
  } else {
    out_ += static_cast<char>(page_op::wait_long);
    varint(n);
  }
  position_ = position;
}

void PageOps::colour(Rendition r) {
  if (r == colour_) return;
  out_ += static_cast<char>(r.blink ? page_op::colour_blink : page_op::colour);
  out_ += static_cast<char>((r.fg & 15) | (r.bg & 15) << 4);
  colour_ = r;
}

void PageOps::cursor_to(unsigned row, unsigned column) {
  if (row == row_ && column == column_) return;
  if (row == row_ + 1 && column == 0) {
    out_ += static_cast<char>(page_op::next_row);
  } else if (row == row_ && column + 1 == column_) {
    out_ += static_cast<char>(page_op::left);
  } else if (row == row_) {
    out_ += static_cast<char>(page_op::column);
    varint(column);
  } else {
    out_ += static_cast<char>(page_op::go_to);
    varint(row);
    varint(column);
  }
  row_ = row;
  column_ = column;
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
      wait_for(start + i);
      cursor_to(row, column + static_cast<unsigned>(i));
      text(cells + i, to - i, true);
      position_ = start + to;
      column_ = column + static_cast<unsigned>(to);
    }
    if (end > timed) {
      const std::size_t from = std::max(i, timed);
      wait_for(start + timed);
      cursor_to(row, column + static_cast<unsigned>(from));
      text(cells + from, end - from, false);
      column_ = column + static_cast<unsigned>(end);
    }
    i = end;
  }
  target_ = std::max(target_, start + timed);
}

void PageOps::text(const Cell* cells, std::size_t n, bool timed) {
  for (std::size_t i = 0; i < n;) {
    colour(cells[i].rendition);
    std::size_t run = 1;
    while ((!timed || run < page_op::max_text) && i + run < n && cells[i + run].rendition == colour_) ++run;
    if (timed) {
      out_ += static_cast<char>(page_op::text + run - 1);
    } else {
      out_ += static_cast<char>(page_op::untimed_text);
      varint(run);
    }
    const std::size_t at = out_.size();
    out_.resize(at + run);
    for (std::size_t k = 0; k < run; ++k) out_[at + k] = static_cast<char>(cells[i + k].glyph);
    i += run;
  }
}

void PageOps::scroll() {
  wait_for(target_);
  colour(pen_);
  out_ += static_cast<char>(page_op::scroll);
}

void PageOps::clear(Clear what, unsigned row, unsigned column) {
  wait_for(target_);
  colour(pen_);
  cursor_to(row, column);
  out_ += static_cast<char>(page_op::clear + static_cast<unsigned>(what));
}

void PageOps::edit(PageEdit what, unsigned row, unsigned column, unsigned count) {
  wait_for(target_);
  colour(pen_);
  cursor_to(row, column);
  out_ += static_cast<char>(page_op::edit + static_cast<unsigned>(what));
  varint(count);
}

void PageOps::grow(unsigned rows) {
  wait_for(target_);
  out_ += static_cast<char>(page_op::grow);
  varint(rows);
}

void PageOps::speed(std::optional<std::uint32_t> baud) {
  wait_for(target_);
  if (baud) {
    out_ += static_cast<char>(page_op::speed);
    varint(*baud);
  } else {
    out_ += static_cast<char>(page_op::chosen_speed);
  }
}

void PageOps::finish(std::uint64_t position) {
  reach(position);
  wait_for(target_);
}

}  // namespace marquil::player
