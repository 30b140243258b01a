// libFuzzer target: the picture encoders and what feeds them. Each input
// is a picture's settings and size, then steps: cells set, rows grown,
// frames captured; the painter draws them into a GIF (the animator) and a
// PNG, through the system's writers, to an output that keeps only a
// count. Then the writers are called directly with sizes, places, delays
// and palettes from the input, in and out of turn. Besides the
// sanitizers' findings it checks that a call the formats cannot take is
// refused, and that a good picture is written whole.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "player/record/gif_animator.h"
#include "player/record/painter.h"
#include "player/screen/grid.h"
#include "player/screen/pc_pen.h"
#include "runtime/gif_writer.h"
#include "runtime/png_writer.h"

namespace {

using namespace marquil;
using namespace marquil::player;

void check(bool ok) {
  if (!ok) std::abort();
}

class CountingOutput final : public rt::ByteOutput {
 public:
  std::size_t bytes = 0;
  int write(std::string_view b) override {
    bytes += b.size();
    return 0;
  }
};

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool more() const { return p_ < end_; }
  unsigned byte() { return p_ < end_ ? *p_++ : 0; }
  unsigned word() { return byte() | byte() << 8; }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

void animate(Reader& in) {
  PictureSettings s;
  s.font = static_cast<FontId>(in.byte() % 4);
  s.letter_spacing = in.byte() % 2 != 0 ? 9 : 8;
  s.aspect = in.byte() % 2 != 0 ? Aspect::dos : Aspect::square;
  s.scale = 1 + in.byte() % 3;
  const Painter painter(s);
  const unsigned columns = 1 + in.byte() % 24, rows = 1 + in.byte() % 10;
  Grid grid(columns, 1 + in.byte() % rows);
  CountingOutput gif_out, png_out;
  std::unique_ptr<rt::GifWriter> gif = rt::make_gif_writer(gif_out);
  const bool loop = in.byte() % 2 != 0;
  std::optional<GifAnimator> animator;
  if (gif) animator.emplace(*gif, painter, columns, rows, loop);
  std::uint64_t end = 0;
  for (unsigned steps = 0; in.more() && steps < 200; ++steps) {
    switch (in.byte() % 4) {
      case 0:
      case 1: {
        const unsigned row = in.byte() % (rows + 2), column = in.byte() % (columns + 2);
        const unsigned colours = in.byte();
        grid.set(row, column,
                 Cell{static_cast<std::uint8_t>(in.byte()),
                      Rendition{static_cast<std::uint8_t>(colours & 15), static_cast<std::uint8_t>(colours >> 4 & 15),
                                (colours & 0x80) != 0},
                      U'x'});
        break;
      }
      case 2:
        grid.grow(grid.rows() + in.byte() % 3);
        break;
      default:
        end += in.word() * 1000ull;
        if (animator)
          while (animator->next_time() <= end) check(animator->capture(grid) == 0);
    }
  }
  if (animator) {
    check(animator->finish(grid, end) == 0);
    check(gif_out.bytes > 0);
  }
  // The PNG of the grid, in bands of any height.
  std::unique_ptr<rt::PngWriter> png = rt::make_png_writer(png_out);
  const unsigned w = painter.width(grid.columns()), h = painter.height(grid.rows());
  check(png->begin(w, h, vga_colours) == 0);
  std::vector<std::uint8_t> band;
  for (unsigned top = 0; top < h;) {
    const unsigned bottom = std::min(h, top + 1 + in.byte() % 40);
    band.assign(std::size_t{w} * (bottom - top), 0);
    painter.paint(grid, 0, grid.columns(), top, bottom, in.byte() % 2 != 0, band.data(), w);
    check(png->rows({band.data(), w, bottom - top, w}) == 0);
    top = bottom;
  }
  check(png->finish() == 0);
  check(png_out.bytes > 0);
}

// The writers called as the input says: what they must refuse, they do.
void call_writers(Reader& in) {
  CountingOutput out;
  const unsigned width = in.byte() % 70, height = in.byte() % 70, colours = in.byte() % 20;
  std::vector<std::uint32_t> palette(colours, 0x123456);
  std::vector<std::uint8_t> pixels(4900);
  for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(in.byte() % 16);

  std::unique_ptr<rt::PngWriter> png = rt::make_png_writer(out);
  const bool png_good = width > 0 && height > 0 && colours > 0 && colours <= 16;
  check((png->begin(width, height, palette) == 0) == png_good);
  if (png_good) {
    const unsigned first = in.byte() % (height + 2);
    const int e = png->rows({pixels.data(), width, first, width});
    check((e == 0) == (first <= height));
    if (e == 0) check((png->finish() == 0) == (first == height));
  }

  std::unique_ptr<rt::GifWriter> gif = rt::make_gif_writer(out);
  if (!gif) return;
  const bool gif_good = width > 0 && height > 0 && colours >= 2 && (colours & (colours - 1)) == 0;
  check((gif->begin(width, height, palette, in.byte() % 2 != 0) == 0) == gif_good);
  if (!gif_good) return;
  while (in.more()) {
    const unsigned left = in.byte() % 80, top = in.byte() % 80, w = in.byte() % 70, h = in.byte() % 70;
    const int transparent = static_cast<int>(in.byte() % 20) - 2;
    const unsigned delay = in.word();
    const rt::IndexedRows image{pixels.data(), w, h, std::max(w, 1u)};
    const bool good = w > 0 && h > 0 && left + w <= width && top + h <= height && transparent >= -1 &&
                      transparent < static_cast<int>(colours);
    check((gif->frame(image, left, top, delay, transparent) == 0) == good);
  }
  check(gif->finish() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  if (in.byte() % 2 == 0)
    animate(in);
  else
    call_writers(in);
  return 0;
}
