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

// Runs of cells of one colour, at most max_text each; the first cell at the
// target, each one after it a byte later, as far as the line has bytes for
// them.
void PageOps::put(unsigned row, unsigned column, const Cell* cells, std::size_t n) {
  if (n == 0) return;
  wait_for(target_ == 0 ? 0 : target_ - 1);
  cursor_to(row, column);
  const std::size_t timed = last_ > position_ ? std::min<std::uint64_t>(n, last_ - position_) : 0;
  text(cells, timed, true);
  text(cells + timed, n - timed, false);
  column_ += static_cast<unsigned>(n);
  position_ += timed;
  target_ = std::max(target_, position_);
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
    for (std::size_t k = 0; k < run; ++k) out_ += static_cast<char>(cells[i + k].glyph);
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
