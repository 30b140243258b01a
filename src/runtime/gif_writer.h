// Animated GIF files of indexed pixels: a palette for the whole picture,
// and frames that each cover a rectangle of it and stay for a time. Each
// system's layer has its own: giflib's on Linux. Windows has none, as its
// Windows Imaging Component, as Wine gives it, cannot time a GIF's frames,
// place them or make them loop.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "runtime/byte_io.h"
#include "runtime/indexed_rows.h"

namespace marquil::rt {

// The largest side a GIF can have, in pixels.
inline constexpr unsigned gif_max_side = 65535;

class GifWriter {
 public:
  virtual ~GifWriter() = default;
  // Each returns 0 or a failure as byte_io.h says: a write's to the
  // output, ENOMEM, or EINVAL for a call out of turn or a size the format
  // does not take.
  //
  // The picture's size (1 to gif_max_side each), its colours as 0xRRGGBB
  // (2 to 256, a power of two), and whether it plays again from its first
  // frame for ever (the NETSCAPE2.0 extension, with a count of 0) or once,
  // to stay on its last.
  virtual int begin(unsigned width, unsigned height, std::span<const std::uint32_t> palette, bool loop) = 0;
  // A frame: `image` drawn at (left, top), which must lie inside the
  // picture, and shown for `delay` hundredths of a second. Each frame is
  // drawn over the last. Pixels of the index `transparent` leave what is
  // under them as it was; -1 for none.
  virtual int frame(const IndexedRows& image, unsigned left, unsigned top, unsigned delay, int transparent) = 0;
  // After the last frame: the rest goes to the output.
  virtual int finish() = 0;
};

// Whether this system has a GIF writer: make_gif_writer gives null where
// it has none.
bool gif_writer_available();
std::unique_ptr<GifWriter> make_gif_writer(ByteOutput& output);

}  // namespace marquil::rt
