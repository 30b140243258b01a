// Rows of indexed pixels, for the picture writers: one byte a pixel, each
// an index into the picture's palette.
#pragma once

#include <cstddef>
#include <cstdint>

namespace marquil::rt {

// `height` rows of `width` pixels, from the top, a row every `stride`
// bytes.
struct IndexedRows {
  const std::uint8_t* pixels = nullptr;
  unsigned width = 0, height = 0;
  std::size_t stride = 0;
};

}  // namespace marquil::rt
