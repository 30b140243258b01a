/*
 * Turns successive states of a cell grid into GIF frames that hold the rectangle of pixels that
 * differ from the picture so far. A capture unites the changed cells with the blinking ones when
 * the blink phase flips, paints them, compares them with `picture_`, and queues the difference as
 * a frame. That frame waits in `waiting_` until the next one's start, since its delay is not known
 * before then. Captures must come in slot order, and `finish` must come last, because it writes
 * the waiting frame and closes the GIF.
 */
#include "player/record/gif_animator.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "player/screen/pc_pen.h"

namespace marquil::player {

namespace {

constexpr std::uint64_t micros_per_hundredth = 10'000;
// The VGA's blink: 16 frames of 70 a second shown, then 16 hidden.
constexpr std::uint64_t blink_frames_per_second = 70, frames_per_blink_phase = 16;
constexpr unsigned longest_delay = 65535;  // hundredths: a GIF's delay has 16 bits

// The smallest rectangle around both. An empty one is skipped, or a default rectangle at the
// origin would stretch the result to the top left corner.
CellRect unite(const CellRect& a, const CellRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The runs of one colour in the rows of a frame: roughly what it takes
// compressed.
std::size_t runs(const std::vector<std::uint8_t>& pixels, unsigned width) {
  std::size_t n = 0;
  // A row's first pixel counts as a new run, which also keeps `pixels[i - 1]` from being read at
  // index 0. With width 4, the rows 1 1 2 2 and 2 2 2 2 give 2 + 1 = 3.
  for (std::size_t i = 0; i < pixels.size(); ++i) n += i % width == 0 || pixels[i] != pixels[i - 1];
  return n;
}

CellRect clip(CellRect r, unsigned columns, unsigned rows) {
  r.right = std::min(r.right, columns);
  r.bottom = std::min(r.bottom, rows);
  return r.empty() ? CellRect{} : r;
}

}  // namespace

GifAnimator::GifAnimator(rt::GifWriter& writer, const Painter& painter, unsigned columns, unsigned rows, bool loop)
    : writer_(writer),
      painter_(painter),
      columns_(columns),
      rows_(rows),
      width_(painter.width(columns)),
      height_(painter.height(rows)),
      loop_(loop) {}

bool GifAnimator::fits(const Painter& painter, unsigned columns, unsigned rows) {
  if (columns == 0 || rows == 0 || columns > rt::gif_max_side || rows > rt::gif_max_side) return false;
  const std::uint64_t width = painter.width(columns), height = painter.height(rows);
  // The product is taken in 64 bits, so it cannot wrap; 8192 by 8192 pixels is exactly
  // `max_pixels`.
  return width <= rt::gif_max_side && height <= rt::gif_max_side && width * height <= max_pixels;
}

bool GifAnimator::blink_shown_at(std::uint64_t micros) {
  // Multiplying before dividing keeps the phase exact, as 16/70 s is no whole number of
  // microseconds. At 220,000 the quotient is 0 (shown), at 240,000 it is 1 (hidden), at 460,000 it
  // is 2 (shown again).
  return micros * blink_frames_per_second / (frames_per_blink_phase * 1'000'000) % 2 == 0;
}

int GifAnimator::capture(Grid& grid) {
  if (finished_) return EINVAL;
  // Read before the slot moves on. The slot advances even when nothing changed, and the waiting
  // frame then simply lasts longer.
  const std::uint64_t time = next_time();
  ++slot_;
  const bool shown = blink_shown_at(time);
  CellRect cells = clip(grid.changes(), columns_, rows_);
  grid.forget_changes();
  if (!started_) {
    started_ = true;
    if (int e = writer_.begin(width_, height_, vga_colours, loop_)) {
      finished_ = true;
      return e;
    }
    blink_shown_ = shown;
    // The first frame is the whole picture.
    Frame first{{0, 0, width_, height_}, {}, -1, time};
    first.pixels.resize(std::size_t{width_} * height_);
    painter_.paint(grid, 0, columns_, 0, height_, blink_shown_, first.pixels.data(), width_);
    picture_ = first.pixels;
    find_blinking(grid, clip({0, 0, grid.columns(), grid.rows()}, columns_, rows_));
    waiting_ = std::move(first);
    has_waiting_ = true;
    return 0;
  }
  // Must precede the phase test, so that a cell that began to blink since the last capture is
  // repainted if the phase flips now.
  find_blinking(grid, cells);
  if (shown != blink_shown_) {
    blink_shown_ = shown;
    cells = unite(cells, blinking_);
  }
  return cells.empty() ? 0 : take(grid, cells, time);
}

void GifAnimator::find_blinking(const Grid& grid, const CellRect& cells) {
  // The picture may have more rows than the grid has grown, so the grid's own size bounds the
  // scan.
  const unsigned bottom = std::min(cells.bottom, grid.rows()), right = std::min(cells.right, grid.columns());
  for (unsigned row = cells.top; row < bottom; ++row)
    for (unsigned column = cells.left; column < right; ++column)
      if (grid.at(row, column).rendition.blink) blinking_ = unite(blinking_, {column, row, column + 1, row + 1});
}

PixelRect GifAnimator::changed(const PixelRect& area, const std::vector<std::uint8_t>& painted) const {
  // Starts inside out, so the first differing row sets all four sides and an unchanged area stays
  // empty.
  PixelRect found{area.right, area.bottom, area.left, area.top};
  const unsigned w = area.width();
  for (unsigned y = 0; y < area.height(); ++y) {
    const std::uint8_t* now = painted.data() + std::size_t{y} * w;
    const std::uint8_t* was = picture_.data() + std::size_t{area.top + y} * width_ + area.left;
    // Equal rows must be skipped: the two scans below have no bounds of their own and stop only at
    // a differing pixel.
    if (std::memcmp(now, was, w) == 0) continue;
    unsigned first = 0, last = w - 1;
    while (now[first] == was[first]) ++first;
    while (now[last] == was[last]) --last;
    found = {std::min(found.left, area.left + first), std::min(found.top, area.top + y),
             std::max(found.right, area.left + last + 1), area.top + y + 1};
  }
  return found.empty() ? PixelRect{} : found;
}

int GifAnimator::take(const Grid& grid, CellRect cells, std::uint64_t time) {
  const PixelRect area = painter_.pixels(cells);
  painted_.resize(std::size_t{area.width()} * area.height());
  painter_.paint(grid, cells, blink_shown_, painted_.data(), area.width());
  const PixelRect diff = changed(area, painted_);
  if (diff.empty()) return 0;

  Frame next{diff, std::vector<std::uint8_t>(std::size_t{diff.width()} * diff.height()), -1, time};
  // The colours of the pixels that change; one that none of them has can
  // stand for those that stay.
  unsigned used = 0;
  bool stays = false;
  for (unsigned y = 0; y < diff.height(); ++y) {
    const std::uint8_t* now =
        painted_.data() + std::size_t{diff.top - area.top + y} * area.width() + (diff.left - area.left);
    std::uint8_t* was = picture_.data() + std::size_t{diff.top + y} * width_ + diff.left;
    std::uint8_t* out = next.pixels.data() + std::size_t{y} * diff.width();
    for (unsigned x = 0; x < diff.width(); ++x) {
      // One bit for each colour, so colours must be below 16.
      if (now[x] != was[x])
        used |= 1u << now[x];
      else
        stays = true;
    }
    std::memcpy(out, now, diff.width());
  }
  // Picks the lowest colour that no changed pixel has: with 0, 1 and 4 used, it is 2. With all 16
  // used, none is free and the frame stays opaque.
  if (stays && used != 0xFFFF) make_transparent(next, std::countr_one(used));
  // The picture is updated only now, because `make_transparent` compares the frame with the
  // picture before it.
  for (unsigned y = 0; y < diff.height(); ++y) {
    const std::uint8_t* now =
        painted_.data() + std::size_t{diff.top - area.top + y} * area.width() + (diff.left - area.left);
    std::memcpy(picture_.data() + std::size_t{diff.top + y} * width_ + diff.left, now, diff.width());
  }
  return replace(std::move(next));
}

// Works on a copy, kept only if it has fewer runs. With the picture's row 5 1 2 3 5, the new row 1
// 1 2 3 1 and transparent colour 0, the copy becomes 1 1 0 0 1: three runs instead of four.
void GifAnimator::make_transparent(Frame& frame, int transparent) const {
  const PixelRect& area = frame.area;
  std::vector<std::uint8_t> trial = frame.pixels;
  for (unsigned y = 0; y < area.height(); ++y) {
    const std::uint8_t* was = picture_.data() + std::size_t{area.top + y} * width_ + area.left;
    std::uint8_t* out = trial.data() + std::size_t{y} * area.width();
    // A pixel that stays keeps its colour where that goes on with the
    // pixel before it, else it is transparent.
    std::uint8_t before = static_cast<std::uint8_t>(transparent);
    for (unsigned x = 0; x < area.width(); ++x) {
      if (out[x] == was[x] && out[x] != before) out[x] = static_cast<std::uint8_t>(transparent);
      before = out[x];
    }
  }
  if (runs(trial, area.width()) >= runs(frame.pixels, area.width())) return;
  frame.pixels = std::move(trial);
  frame.transparent = transparent;
}

int GifAnimator::replace(Frame&& next) {
  if (has_waiting_) {
    if (int e = write_waiting(next.start)) return e;
  }
  waiting_ = std::move(next);
  has_waiting_ = true;
  return 0;
}

int GifAnimator::write_waiting(std::uint64_t until) {
  // Frame starts are multiples of 20,000 microseconds, so nothing is lost in the division. A wait
  // of 700 s is 70,000 hundredths: 65,535 on the frame itself and 4,465 on one still frame.
  std::uint64_t delay = (until - waiting_.start) / micros_per_hundredth;
  const Frame& f = waiting_;
  const rt::IndexedRows rows{f.pixels.data(), f.area.width(), f.area.height(), f.area.width()};
  if (int e = writer_.frame(rows, f.area.left, f.area.top,
                            static_cast<unsigned>(std::min<std::uint64_t>(delay, longest_delay)), f.transparent))
    return e;
  // A longer wait than one delay holds goes on in frames that change
  // nothing: a pixel that is transparent.
  static const std::uint8_t nothing = 0;
  const rt::IndexedRows still{&nothing, 1, 1, 1};
  while (delay > longest_delay) {
    delay -= longest_delay;
    if (int e = writer_.frame(still, 0, 0, static_cast<unsigned>(std::min<std::uint64_t>(delay, longest_delay)), 0))
      return e;
  }
  return 0;
}

bool GifAnimator::blinks_visibly(const Grid& grid) {
  // Captures only ever widen `blinking_`, so it is emptied here to drop cells that no longer
  // blink.
  blinking_ = {};
  find_blinking(grid, clip({0, 0, grid.columns(), grid.rows()}, columns_, rows_));
  if (blinking_.empty()) return false;
  const PixelRect area = painter_.pixels(blinking_);
  std::vector<std::uint8_t> hidden(std::size_t{area.width()} * area.height());
  painted_.resize(hidden.size());
  painter_.paint(grid, blinking_, true, painted_.data(), area.width());
  painter_.paint(grid, blinking_, false, hidden.data(), area.width());
  return painted_ != hidden;
}

int GifAnimator::finish(Grid& grid, std::uint64_t end) {
  if (finished_) return EINVAL;
  // Up to the frame of the stream's end: the first on the grid of time
  // that is not before it.
  int e = 0;
  while (e == 0 && (slot_ == 0 || next_time() - frame_micros < end)) e = capture(grid);
  std::uint64_t last = next_time() - frame_micros;
  if (e == 0 && blinks_visibly(grid)) {
    while (e == 0 && next_time() < end + blink_tail_micros) e = capture(grid);
    // One slot past the last capture of the tail. If that capture left the cells hidden, a closing
    // frame shows them; otherwise the waiting frame lasts until here.
    last = next_time();
    ++slot_;
    if (e == 0 && !blink_shown_) {
      blink_shown_ = true;
      e = take(grid, blinking_, last);
    }
  }
  finished_ = true;
  // At least one capture has succeeded here, so a frame is waiting. The maximum keeps its delay
  // from wrapping below zero.
  if (e == 0) e = write_waiting(std::max(last, waiting_.start));
  return e != 0 ? e : writer_.finish();
}

}  // namespace marquil::player
