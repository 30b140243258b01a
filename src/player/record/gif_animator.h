// An animated GIF of cells of the PC's screen as the line draws them, in
// frames timed by line time: at most 50 a second (a frame lasts a whole
// number of hundredths of a second, and browsers play 2 as the least),
// each one only where the picture changed, as the rectangle of pixels that
// changed, with the pixels in it that did not left transparent where a
// colour is free for that and the frame compresses better so. Blinking cells show for 16 frames of the VGA's
// 70 a second and hide for 16, from the start of the stream until two
// seconds after its end; the last frame shows them, and stays.
//
// The frames lie on a grid of time, every 1/50 s of line time from the
// start: frame k shows the cells as the line has left them at k/50 s. So
// every delay is exact, and they add up to the time of the last frame,
// which is less than 1/50 s after the stream's end (or the blinking's).
//
// It keeps the picture as the frames so far leave it, a frame that waits
// for its delay, and room to paint a change: three pictures at most,
// however long the stream.
#pragma once

#include <cstdint>
#include <vector>

#include "player/record/painter.h"
#include "player/screen/grid.h"
#include "runtime/gif_writer.h"

namespace marquil::player {

class GifAnimator {
 public:
  static constexpr std::uint64_t frame_micros = 20'000;
  static constexpr std::uint64_t blink_tail_micros = 2'000'000;
  // The most pixels a picture may have, so that its three copies fit in
  // memory.
  static constexpr std::uint64_t max_pixels = std::uint64_t{1} << 26;

  // The picture is `columns` by `rows` cells of the grids it is given
  // (rows that a grid has yet to grow are black), drawn by `painter`, and
  // plays again for ever when `loop`. It must fit().
  GifAnimator(rt::GifWriter& writer, const Painter& painter, unsigned columns, unsigned rows, bool loop);

  // Whether a GIF can show a picture of that many cells.
  static bool fits(const Painter& painter, unsigned columns, unsigned rows);

  // The line time of the next frame, in microseconds from the start of the
  // stream. Bring the grid to where the line has it then, with every byte
  // whose last bit has come by then and none that has not, and capture it.
  std::uint64_t next_time() const { return slot_ * frame_micros; }
  // Takes the grid at next_time(), and forgets its changes. Each returns 0
  // or the writer's failure.
  int capture(Grid& grid);
  // The stream has ended, its last bit at line time `end`, with the grid
  // as it has left it: its frames up to then, those of the blinking after
  // it, and the last, which shows the blinking cells.
  int finish(Grid& grid, std::uint64_t end);

 private:
  struct Frame {
    PixelRect area;
    std::vector<std::uint8_t> pixels;  // area.width() a row
    int transparent = -1;
    std::uint64_t start = 0;  // line time
  };

  static bool blink_shown_at(std::uint64_t micros);
  // Takes the cells of `cells` as they are now (blinking as `blink_shown_`
  // says) into the picture, and makes a frame of what that changes.
  int take(const Grid& grid, CellRect cells, std::uint64_t time);
  // The rectangle of pixels of `area` in which `painted` (area.width() a
  // row) differs from the picture; empty when it does not.
  PixelRect changed(const PixelRect& area, const std::vector<std::uint8_t>& painted) const;
  // Makes the pixels of `frame` that stay as they were the colour
  // `transparent`, which none that change has, where that makes the frame
  // compress better.
  void make_transparent(Frame& frame, int transparent) const;
  // The frame that waits is written, and `next` waits in its place.
  int replace(Frame&& next);
  // Writes the frame that waits, to stay until line time `until`.
  int write_waiting(std::uint64_t until);
  // Whether the grid has blinking cells whose blink shows; `blinking_`
  // becomes just those that blink.
  bool blinks_visibly(const Grid& grid);
  // Widens `blinking_` to hold the blinking cells of `cells`.
  void find_blinking(const Grid& grid, const CellRect& cells);

  rt::GifWriter& writer_;
  const Painter& painter_;
  const unsigned columns_, rows_;
  const unsigned width_, height_;
  const bool loop_;
  std::uint64_t slot_ = 0;
  bool started_ = false, finished_ = false;
  bool blink_shown_ = true;
  CellRect blinking_;                  // holds every blinking cell (and maybe more)
  std::vector<std::uint8_t> picture_;  // width_ a row
  std::vector<std::uint8_t> painted_;
  Frame waiting_;
  bool has_waiting_ = false;
};

}  // namespace marquil::player
