#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "player/record/gif_animator.h"
#include "player/screen/pc_pen.h"
#include "support/gif_frame_log.h"

namespace marquil::player {
namespace {

using test::FrameLog;

Cell cell(std::uint8_t glyph, std::uint8_t fg, std::uint8_t bg, bool blink = false) {
  return Cell{glyph, Rendition{fg, bg, blink}, glyph};
}

std::vector<std::uint8_t> painted(const Painter& painter, const Grid& grid, unsigned rows, bool shown = true) {
  const unsigned w = painter.width(grid.columns()), h = painter.height(rows);
  std::vector<std::uint8_t> pixels(std::size_t{w} * h);
  painter.paint(grid, 0, grid.columns(), 0, h, shown, pixels.data(), w);
  return pixels;
}

constexpr std::uint64_t frame = GifAnimator::frame_micros;

TEST(GifAnimator, StartsWithTheWholePictureThenOnlyWhatChanged) {
  for (bool loop : {false, true}) {
    FrameLog log;
    const Painter painter{PictureSettings{}};
    Grid grid(4, 2);
    grid.set(1, 1, cell(0xDB, 4, 0));
    GifAnimator gif(log, painter, 4, 3, loop);  // a row that the grid has yet to grow
    ASSERT_EQ(gif.capture(grid), 0);
    EXPECT_EQ(log.begun, 1);
    EXPECT_EQ(log.width, 32u);
    EXPECT_EQ(log.height, 48u);
    EXPECT_EQ(log.colours, std::vector<std::uint32_t>(vga_colours, vga_colours + 16));
    EXPECT_EQ(log.loops, loop);
    EXPECT_TRUE(log.frames.empty());  // it waits for its delay
    // Nothing changes for a while, then a cell does: in the row the grid
    // grows, an 'A' is drawn in yellow on the blank's black.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(gif.capture(grid), 0);
    grid.grow(3);
    grid.set(2, 2, cell('A', 14, 0));
    EXPECT_EQ(gif.next_time(), 6 * frame);
    ASSERT_EQ(gif.capture(grid), 0);
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(log.frames[0].left, 0u);
    EXPECT_EQ(log.frames[0].width, 32u);
    EXPECT_EQ(log.frames[0].height, 48u);
    EXPECT_EQ(log.frames[0].delay, 12u);  // six frames of 1/50 s
    EXPECT_EQ(log.frames[0].transparent, -1);
    ASSERT_EQ(gif.finish(grid, 6 * frame + 1), 0);
    ASSERT_EQ(log.frames.size(), 2u);
    // The A's rows 2 to 11 and its columns 0 to 6, in its cell at (16, 32).
    const FrameLog::Frame& a = log.frames[1];
    EXPECT_EQ(a.left, 16u);
    EXPECT_EQ(a.top, 34u);
    EXPECT_EQ(a.width, 7u);
    EXPECT_EQ(a.height, 10u);
    EXPECT_EQ(a.transparent, -1);  // its black pixels run on with those that change
    EXPECT_EQ(a.delay, 2u);        // to the end, at the next frame's time
    EXPECT_TRUE(log.done);
    EXPECT_EQ(log.picture, painted(painter, grid, 3));
  }
}

// Two cells change at the ends of a row of many colours: the cells between
// them stay, as pixels of a colour that the changes do not use, which
// makes one long run of the row's middle.
TEST(GifAnimator, LeavesWhatStaysTransparentWhereThatCompressesBetter) {
  FrameLog log;
  const Painter painter{PictureSettings{}};
  Grid grid(12, 1);
  for (unsigned c = 0; c < 12; ++c) grid.set(0, c, cell(0xB1, static_cast<std::uint8_t>(c + 2), 1));
  GifAnimator gif(log, painter, 12, 1, false);
  ASSERT_EQ(gif.capture(grid), 0);
  grid.set(0, 0, cell(0xDB, 15, 0));
  grid.set(0, 11, cell(0xDB, 15, 0));
  ASSERT_EQ(gif.capture(grid), 0);
  ASSERT_EQ(gif.finish(grid, 2 * frame), 0);
  ASSERT_EQ(log.frames.size(), 2u);
  EXPECT_EQ(log.frames[1].width, 96u);
  EXPECT_EQ(log.frames[1].transparent, 0);  // the lowest colour that no change has
  EXPECT_EQ(log.picture, painted(painter, grid, 1));
}

TEST(GifAnimator, TheDelaysAddUpToTheStreamsEndOnTheGridOfFrames) {
  struct Case {
    std::vector<std::uint64_t> changes;  // frames at which a cell changes
    std::uint64_t end;
    std::vector<unsigned> delays;
  };
  const Case cases[] = {
      {{}, 0, {0}},
      {{}, 1, {2}},           // the end comes in the second frame
      {{}, 5 * frame, {10}},  // on the dot
      {{3, 10}, 10 * frame + 7, {6, 14, 2}},
      {{1, 2, 3}, 3 * frame, {2, 2, 2, 0}},  // the last change is the end
  };
  for (const Case& c : cases) {
    FrameLog log;
    const Painter painter{PictureSettings{}};
    Grid grid(2, 1);
    GifAnimator gif(log, painter, 2, 1, false);
    // Every frame before the end is captured, each change at its own.
    std::uint8_t glyph = 'a';
    const std::uint64_t last_change = c.changes.empty() ? 0 : c.changes.back();
    for (std::uint64_t k = 0; k == 0 || k * frame < c.end || k <= last_change; ++k) {
      if (std::find(c.changes.begin(), c.changes.end(), k) != c.changes.end()) grid.set(0, 0, cell(glyph++, 7, 0));
      ASSERT_EQ(gif.next_time(), k * frame);
      ASSERT_EQ(gif.capture(grid), 0);
    }
    ASSERT_EQ(gif.finish(grid, c.end), 0);
    std::vector<unsigned> delays;
    for (const FrameLog::Frame& f : log.frames) delays.push_back(f.delay);
    EXPECT_EQ(delays, c.delays) << c.end;
    const std::uint64_t total = std::uint64_t{log.total_delay()} * 10'000;
    EXPECT_GE(total + frame, c.end);
    EXPECT_LE(total, c.end + frame);
  }
}

TEST(GifAnimator, BlinksAtTheVgasRateUntilTwoSecondsAfterTheEndAndStopsShown) {
  FrameLog log;
  const Painter painter{PictureSettings{}};
  Grid grid(3, 1);
  grid.set(0, 0, cell(0xDB, 12, 1, true));
  grid.set(0, 2, cell(0xDB, 12, 9));  // iCE's bright background: no blink
  GifAnimator gif(log, painter, 3, 1, true);
  const std::uint64_t end = 1'000'000;
  while (gif.next_time() < end) ASSERT_EQ(gif.capture(grid), 0);
  ASSERT_EQ(gif.finish(grid, end), 0);
  // Every 16/70 s (228571 us) the blink turns, at the first frame after.
  std::vector<std::uint64_t> starts;
  std::uint64_t t = 0;
  for (const FrameLog::Frame& f : log.frames) {
    starts.push_back(t);
    t += f.delay * 10'000ull;
    if (&f != &log.frames.front()) {
      EXPECT_EQ(f.left, 0u);  // the blinking cell only
      EXPECT_EQ(f.width, 8u);
    }
  }
  std::vector<std::uint64_t> expected = {0};
  for (std::uint64_t k = 1; k * 16'000'000 / 70 < end + GifAnimator::blink_tail_micros; ++k) {
    const std::uint64_t turn = (k * 16'000'000 + 69) / 70;
    expected.push_back((turn + frame - 1) / frame * frame);
  }
  if (expected.size() % 2 == 0) expected.push_back((end + GifAnimator::blink_tail_micros + frame - 1) / frame * frame);
  EXPECT_EQ(starts, expected);
  EXPECT_EQ(t, (end + GifAnimator::blink_tail_micros + frame - 1) / frame * frame);
  EXPECT_EQ(log.picture, painted(painter, grid, 1, true));
}

TEST(GifAnimator, ABlinkThatShowsNothingAddsNoTime) {
  FrameLog log;
  const Painter painter{PictureSettings{}};
  Grid grid(2, 1);
  grid.set(0, 0, cell(' ', 12, 1, true));
  GifAnimator gif(log, painter, 2, 1, false);
  while (gif.next_time() < 300'000) ASSERT_EQ(gif.capture(grid), 0);
  ASSERT_EQ(gif.finish(grid, 300'000), 0);
  ASSERT_EQ(log.frames.size(), 1u);
  EXPECT_EQ(log.frames[0].delay, 30u);
}

TEST(GifAnimator, AWaitLongerThanADelayHoldsGoesOnInFramesThatChangeNothing) {
  FrameLog log;
  const Painter painter{PictureSettings{}};
  Grid grid(1, 1);
  GifAnimator gif(log, painter, 1, 1, false);
  ASSERT_EQ(gif.capture(grid), 0);
  const std::uint64_t end = 1'400'000'000;  // 1400 s
  ASSERT_EQ(gif.finish(grid, end), 0);
  ASSERT_EQ(log.frames.size(), 3u);
  EXPECT_EQ(log.frames[0].delay, 65535u);
  EXPECT_EQ(log.frames[1].delay, 65535u);
  EXPECT_EQ(log.frames[2].delay, 140000u - 2 * 65535u);
  EXPECT_EQ(log.frames[1].width * log.frames[1].height, 1u);
  EXPECT_EQ(log.frames[1].transparent, 0);
  EXPECT_EQ(log.picture, painted(painter, grid, 1));
}

TEST(GifAnimator, FitsWhatAGifAndMemoryHold) {
  PictureSettings s;
  EXPECT_TRUE(GifAnimator::fits(Painter(s), 80, 25));
  EXPECT_FALSE(GifAnimator::fits(Painter(s), 0, 25));
  EXPECT_FALSE(GifAnimator::fits(Painter(s), 80, 0));
  EXPECT_TRUE(GifAnimator::fits(Painter(s), 8191, 25));
  EXPECT_FALSE(GifAnimator::fits(Painter(s), 8192, 25));  // 65536 pixels wide
  EXPECT_FALSE(GifAnimator::fits(Painter(s), 80, 4096));  // 65536 tall
  s.scale = 8;
  EXPECT_TRUE(GifAnimator::fits(Painter(s), 80, 25));
  EXPECT_FALSE(GifAnimator::fits(Painter(s), 80, 200));  // more pixels than memory is given for
  EXPECT_FALSE(GifAnimator::fits(Painter(s), 4'000'000'000u, 4'000'000'000u));
}

}  // namespace
}  // namespace marquil::player
