// A GIF writer that keeps what it is given: the frames, and the picture
// as a decoder would show it, each frame drawn over the ones before.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include "runtime/gif_writer.h"

namespace marquil::test {

class FrameLog final : public rt::GifWriter {
 public:
  struct Frame {
    unsigned left, top, width, height, delay;
    int transparent;
  };
  int begin(unsigned w, unsigned h, std::span<const std::uint32_t> palette, bool loop) override {
    ++begun;
    width = w;
    height = h;
    colours.assign(palette.begin(), palette.end());
    loops = loop;
    picture.assign(std::size_t{w} * h, 0xEE);
    return 0;
  }
  int frame(const rt::IndexedRows& image, unsigned left, unsigned top, unsigned delay, int transparent) override {
    EXPECT_FALSE(done);
    EXPECT_LE(left + image.width, width);
    EXPECT_LE(top + image.height, height);
    frames.push_back({left, top, image.width, image.height, delay, transparent});
    for (unsigned y = 0; y < image.height; ++y)
      for (unsigned x = 0; x < image.width; ++x) {
        const std::uint8_t p = image.pixels[y * image.stride + x];
        if (p != transparent) picture[std::size_t{top + y} * width + left + x] = p;
      }
    if (keep_pictures) pictures.push_back(picture);
    return 0;
  }
  int finish() override {
    done = true;
    return 0;
  }
  unsigned total_delay() const {
    return std::accumulate(frames.begin(), frames.end(), 0u, [](unsigned t, const Frame& f) { return t + f.delay; });
  }

  int begun = 0;
  unsigned width = 0, height = 0;
  std::vector<std::uint32_t> colours;
  bool loops = false, done = false;
  std::vector<Frame> frames;
  std::vector<std::uint8_t> picture;
  // With keep_pictures, the picture as each frame leaves it.
  bool keep_pictures = false;
  std::vector<std::vector<std::uint8_t>> pictures;
};

}  // namespace marquil::test
