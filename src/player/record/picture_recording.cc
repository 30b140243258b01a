/*
 * Plays all the inputs into one set of cells against a clock in microseconds, and makes either GIF
 * frames on the way or one PNG at the end. The first begin() sets up the cells and the painter;
 * add() then feeds bytes or captures a frame, whichever the clock puts first. The first failure
 * stays in error_, and later calls return it without doing more.
 */
#include "player/record/picture_recording.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "player/screen/pc_pen.h"

namespace marquil::player {

namespace {

constexpr std::uint64_t micros_per_second = 1'000'000;
constexpr std::uint64_t bits_per_byte = 10;
// The rows of pixels a PNG is painted in at a time.
constexpr unsigned band_rows = 64;
constexpr unsigned png_max_side = 0x7FFFFFFF;

}  // namespace

PictureRecording::PictureRecording(rt::ByteOutput& output, const PictureJob& job, LayoutChooser choose,
                                   ArtCellsMaker make, std::function<void(const std::string&, const std::string&)> note,
                                   rt::GifWriter* gif)
    : output_(output),
      job_(job),
      choose_(std::move(choose)),
      make_(std::move(make)),
      note_(std::move(note)),
      gif_(gif) {}

int PictureRecording::start(const std::string& name, const std::optional<Sauce>& sauce) {
  screen_ = choose_(sauce);
  PictureChoice choice = picture_settings(sauce, job_.options, screen_.rows);
  if (!choice.note.empty()) note_(name, choice.note);
  painter_.emplace(choice.settings);
  if (job_.kind == PictureKind::gif) {
    if (!GifAnimator::fits(*painter_, screen_.columns, screen_.rows)) return EFBIG;
    if (gif_ == nullptr) {
      gif_writer_ = rt::make_gif_writer(output_);
      if (!gif_writer_) return ENOSYS;
      gif_ = gif_writer_.get();
    }
    animator_.emplace(*gif_, *painter_, screen_.columns, screen_.rows, job_.loop);
  }
  // begin() takes the presence of cells_ as the sign that the setup is done.
  cells_ = make_(screen_);
  return 0;
}

int PictureRecording::begin(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding) {
  if (error_ != 0) return error_;
  if (!cells_ && (error_ = start(name, sauce)) != 0) return error_;
  cells_->start_file(sauce, encoding, job_.ice);
  // Each input starts at the run's speed, where the last one ended.
  origin_ = time_after(bytes_);
  bytes_ = 0;
  set_speed(job_.baud);
  return 0;
}

void PictureRecording::set_speed(std::uint32_t baud) { speed_ = baud == 0 ? unpaced_baud : baud; }

// Both in two parts, so that no product overflows at any speed.
std::uint64_t PictureRecording::time_after(std::uint64_t bytes) const {
  constexpr std::uint64_t per_byte = bits_per_byte * micros_per_second;  // at 1 baud
  // Rounds up: at 38400 baud a byte takes 260.4 microseconds, so from origin 0 the first one comes
  // at 261. As many bytes as the speed's number take exactly 10 seconds, which leaves a remainder
  // small enough to multiply.
  return origin_ + bytes / speed_ * per_byte + (bytes % speed_ * per_byte + speed_ - 1) / speed_;
}

std::uint64_t PictureRecording::bytes_by(std::uint64_t micros) const {
  constexpr std::uint64_t per_byte = bits_per_byte * micros_per_second;
  // A frame due before the origin gets 0, so add() captures it before it feeds more.
  if (micros < origin_) return 0;
  const std::uint64_t since = micros - origin_;
  // Rounds down, to match time_after(): at 38400 baud 260 microseconds give 0 bytes and 261 give
  // 1.
  return since / per_byte * speed_ + since % per_byte * speed_ / per_byte;
}

int PictureRecording::add(std::string_view bytes) {
  if (error_ != 0) return error_;
  while (!bytes.empty()) {
    std::size_t take = bytes.size();
    if (animator_) {
      const std::uint64_t now = animator_->next_time(), come = bytes_by(now);
      if (come <= bytes_) {
        // Every byte that has come by the next frame's time is shown.
        if ((error_ = animator_->capture(cells_->grid())) != 0) return error_;
        // No bytes were used, so the loop relies on capture() to move next_time() on.
        continue;
      }
      // Stops at the next frame's time: with 100 bytes due and 60 fed, at most 40 go in now.
      take = static_cast<std::size_t>(std::min<std::uint64_t>(take, come - bytes_));
    }
    const ArtCells::Step step = cells_->feed(bytes.substr(0, take));
    bytes.remove_prefix(step.used);
    bytes_ += step.used;
    if (step.speed) {
      // The time comes first, while bytes_ and speed_ still hold the old values; the speed code's
      // own bytes are thus timed at the old speed.
      origin_ = time_after(bytes_);
      bytes_ = 0;
      set_speed(*step.speed);
    }
  }
  return 0;
}

int PictureRecording::end() {
  if (error_ == 0 && cells_) cells_->end_file();
  return error_;
}

int PictureRecording::finish() {
  if (error_ != 0 || !cells_) return error_;
  if (animator_) return error_ = animator_->finish(cells_->grid(), time_after(bytes_));
  return error_ = write_png();
}

int PictureRecording::write_png() {
  const Grid& grid = cells_->grid();
  const std::uint64_t width = painter_->width(grid.columns()), height = painter_->height(grid.rows());
  if (width > png_max_side || height > png_max_side) return EFBIG;
  std::unique_ptr<rt::PngWriter> png = rt::make_png_writer(output_);
  const unsigned w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
  if (int e = png->begin(w, h, vga_colours)) return e;
  std::vector<std::uint8_t> band(std::size_t{w} * std::min(band_rows, h));
  for (unsigned top = 0; top < h; top += band_rows) {
    // The last band may be shorter: 100 rows are painted as 0 to 63 and 64 to 99, and only 36 rows
    // of the buffer are passed on the second time.
    const unsigned bottom = std::min(h, top + band_rows);
    painter_->paint(grid, 0, grid.columns(), top, bottom, true, band.data(), w);
    if (int e = png->rows({band.data(), w, bottom - top, w})) return e;
  }
  return png->finish();
}

}  // namespace marquil::player
