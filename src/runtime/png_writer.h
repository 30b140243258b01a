// PNG files of indexed pixels, written with a palette of at most 16 colours
// at 4 bits a pixel, a few rows at a time. Each system's layer has its own:
// libpng's on Linux, the Windows Imaging Component's on Windows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "runtime/byte_io.h"
#include "runtime/indexed_rows.h"

namespace marquil::rt {

class PngWriter {
 public:
  virtual ~PngWriter() = default;
  // Each returns 0 or a failure as byte_io.h says: a write's to the
  // output, ENOMEM, or EINVAL for a call out of turn or a size the format
  // does not take (a side of 0, or past 2^31 - 1).
  //
  // The picture's size, and its colours as 0xRRGGBB (1 to 16).
  virtual int begin(unsigned width, unsigned height, std::span<const std::uint32_t> palette) = 0;
  // The next rows, from the top; each as wide as the picture, every pixel
  // an index below the palette's size.
  virtual int rows(const IndexedRows& rows) = 0;
  // After the last row: the rest goes to the output.
  virtual int finish() = 0;
};

std::unique_ptr<PngWriter> make_png_writer(ByteOutput& output);

}  // namespace marquil::rt
