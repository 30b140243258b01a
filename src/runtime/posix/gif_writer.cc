// Animated GIF files through giflib, which compresses each frame's pixels
// (LZW) and writes through a function of ours.
#include "runtime/gif_writer.h"

#include <gif_lib.h>

#include <cerrno>
#include <string>
#include <vector>

namespace marquil::rt {

namespace {

// Bytes gather in buffer_ until there are at least this many, so that giflib's many small writes
// reach the output as few large ones.
constexpr std::size_t flush_at = 64 * 1024;

// Calls go in order: begin, a frame for each picture, then finish. started_ is set before giflib
// is opened, so a begin that got that far cannot be repeated, even if it failed. colours_ is
// nonzero only from the time the header has gone through giflib until finish, and outside that
// span frame and finish return EINVAL.
class GiflibWriter final : public GifWriter {
 public:
  explicit GiflibWriter(ByteOutput& output) : output_(output) {}
  ~GiflibWriter() override {
    // A writer dropped before finish must still free giflib's state. Closing may add bytes to
    // buffer_, which is still alive here, but what is left in it is not sent on.
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }

  int begin(unsigned width, unsigned height, std::span<const std::uint32_t> palette, bool loop) override;
  int frame(const IndexedRows& image, unsigned left, unsigned top, unsigned delay, int transparent) override;
  int finish() override;

 private:
  static int write_bytes(GifFileType* gif, const GifByteType* bytes, int size);
  int flush();
  // What a call into giflib that returned GIF_ERROR failed for.
  int failure() const;
  int put_loop();

  ByteOutput& output_;
  GifFileType* gif_ = nullptr;
  bool started_ = false;
  unsigned width_ = 0, height_ = 0, colours_ = 0;
  std::vector<GifPixelType> line_;  // giflib changes the lines it is given
  std::string buffer_;
  int error_ = 0;
};

int GiflibWriter::write_bytes(GifFileType* gif, const GifByteType* bytes, int size) {
  auto* self = static_cast<GiflibWriter*>(gif->UserData);
  // A count short of size is how giflib learns that a write failed. Once error_ is set, later
  // calls get 0 and nothing more is buffered.
  if (self->error_ != 0) return 0;
  self->buffer_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  if (self->buffer_.size() >= flush_at && self->flush() != 0) return 0;
  return size;
}

int GiflibWriter::flush() {
  // The first error sticks: after it the buffer is dropped unwritten and the same errno comes back
  // each time.
  if (error_ == 0 && !buffer_.empty()) error_ = output_.write(buffer_);
  buffer_.clear();
  return error_;
}

int GiflibWriter::failure() const {
  // The output's own errno goes first, since giflib knows only that some write fell short.
  if (error_ != 0) return error_;
  return gif_ != nullptr && gif_->Error == E_GIF_ERR_NOT_ENOUGH_MEM ? ENOMEM : EINVAL;
}

int GiflibWriter::begin(unsigned width, unsigned height, std::span<const std::uint32_t> palette, bool loop) {
  const std::size_t n = palette.size();
  // giflib makes colour maps only in powers of two, which n & (n - 1) tests: 16 & 15 is 0 and
  // passes, 6 & 5 is 4 and is refused.
  if (started_ || width == 0 || height == 0 || width > gif_max_side || height > gif_max_side || n < 2 || n > 256 ||
      (n & (n - 1)) != 0)
    return EINVAL;
  started_ = true;
  int error = 0;
  gif_ = EGifOpen(this, write_bytes, &error);
  if (gif_ == nullptr) return ENOMEM;
  // Extension blocks, used here for looping, delay and transparency, belong to GIF89a. The version
  // must be set before the screen descriptor, as the file's signature is written with it.
  EGifSetGifVersion(gif_, true);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(n), nullptr);
  if (map == nullptr) return ENOMEM;
  // Palette entries are 0xRRGGBB: 0x336699 becomes 0x33, 0x66, 0x99, and the casts drop any higher
  // bits.
  for (std::size_t i = 0; i < n; ++i)
    map->Colors[i] = {static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                      static_cast<GifByteType>(palette[i])};
  const int put = EGifPutScreenDesc(gif_, static_cast<int>(width), static_cast<int>(height), 8, 0, map);
  // giflib keeps a copy of its own, so ours is freed before the result is looked at, on success
  // and failure alike.
  GifFreeMapObject(map);
  if (put == GIF_ERROR || (loop && put_loop() == GIF_ERROR)) return failure();
  width_ = width;
  height_ = height;
  colours_ = static_cast<unsigned>(n);
  return flush();
}

// The application extension that makes a browser play the frames again
// and again: "NETSCAPE2.0", and a sub-block of 1 and a count of 0 (for
// ever), little-endian.
int GiflibWriter::put_loop() {
  static const GifByteType name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType count[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof name, name) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof count, count) == GIF_ERROR)
    return GIF_ERROR;
  return EGifPutExtensionTrailer(gif_);
}

int GiflibWriter::frame(const IndexedRows& image, unsigned left, unsigned top, unsigned delay, int transparent) {
  // The room left is found by subtraction, after left and top are known to be inside the screen,
  // so nothing wraps: on a width of 320, a left of 300 allows an image 20 wide.
  if (gif_ == nullptr || colours_ == 0 || image.width == 0 || image.height == 0 || left >= width_ || top >= height_ ||
      image.width > width_ - left || image.height > height_ - top || delay > 65535 || transparent < -1 ||
      transparent >= static_cast<int>(colours_))
    return EINVAL;
  GraphicsControlBlock control{};
  // Each frame stays on the screen under the next, so a later one may cover just a part, and its
  // transparent pixels show what was there.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(delay);
  control.TransparentColor = transparent < 0 ? NO_TRANSPARENT_COLOR : transparent;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  // The control block applies to the image that follows it, so it has to go out before the image
  // descriptor.
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR ||
      EGifPutImageDesc(gif_, static_cast<int>(left), static_cast<int>(top), static_cast<int>(image.width),
                       static_cast<int>(image.height), false, nullptr) == GIF_ERROR)
    return failure();
  line_.resize(image.width);
  for (unsigned y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels + y * image.stride;
    // The caller's pixels are const, so each row is copied afresh; bytes between width and stride
    // are left out.
    line_.assign(row, row + image.width);
    if (EGifPutLine(gif_, line_.data(), static_cast<int>(image.width)) == GIF_ERROR) return failure();
  }
  return flush();
}

int GiflibWriter::finish() {
  if (gif_ == nullptr || colours_ == 0) return EINVAL;
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  // giflib has freed the structure, so the destructor must not close it again, and the failure
  // below is read from the local error instead of through failure().
  gif_ = nullptr;
  colours_ = 0;
  if (closed == GIF_ERROR) return error_ != 0 ? error_ : error == E_GIF_ERR_NOT_ENOUGH_MEM ? ENOMEM : EINVAL;
  // The trailer that the close wrote is still in buffer_ until this.
  return flush();
}

}  // namespace

bool gif_writer_available() { return true; }

// The writer keeps a reference to the output, which must outlive it.
std::unique_ptr<GifWriter> make_gif_writer(ByteOutput& output) { return std::make_unique<GiflibWriter>(output); }

}  // namespace marquil::rt
