// PNG files through libpng. libpng reports a failure by a longjmp to the
// setjmp of the call that led to it, so each call into it sets one first,
// in a function that holds nothing that needs destroying.
#include "runtime/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <string>

namespace marquil::rt {

namespace {

constexpr std::size_t flush_at = 64 * 1024;
// The largest side the PNG format allows, 2^31 - 1.
constexpr unsigned max_side = 0x7FFFFFFF;

// state_ goes from fresh to rows in begin and to done in finish. Between them, rows may be called
// many times, with batches of any height that add up to the picture's, top to bottom. Bytes from
// libpng collect in buffer_, so an output error may show only in a later call.
class LibpngWriter final : public PngWriter {
 public:
  explicit LibpngWriter(ByteOutput& output) : output_(output) {}
  ~LibpngWriter() override {
    // Both structures are freed here alone, after a finish as well as after a failure.
    if (png_ != nullptr) png_destroy_write_struct(&png_, &info_);
  }

  int begin(unsigned width, unsigned height, std::span<const std::uint32_t> palette) override;
  int rows(const IndexedRows& rows) override;
  int finish() override;

 private:
  enum class State { fresh, rows, done };

  static void write_bytes(png_structp png, png_bytep bytes, std::size_t size);
  static void flush_nothing(png_structp) {}
  // libpng requires that its error handler does not return; this jumps to the setjmp made by
  // begin, rows or finish.
  static void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
  static void warn(png_structp, png_const_charp) {}
  int flush();
  // The failure that a longjmp came back with.
  int failure() const { return error_ != 0 ? error_ : ENOMEM; }

  ByteOutput& output_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  State state_ = State::fresh;
  unsigned width_ = 0, height_ = 0, written_ = 0;
  std::string buffer_;
  // Still 0 when libpng itself failed and not the output, which failure() reports as ENOMEM.
  int error_ = 0;
};

void LibpngWriter::write_bytes(png_structp png, png_bytep bytes, std::size_t size) {
  auto* self = static_cast<LibpngWriter*>(png_get_io_ptr(png));
  self->buffer_.append(reinterpret_cast<const char*>(bytes), size);
  // png_error does not return. error_ already holds the output's errno, so the text goes unused.
  if (self->buffer_.size() >= flush_at && self->flush() != 0) png_error(png, "write failed");
}

int LibpngWriter::flush() {
  if (error_ == 0 && !buffer_.empty()) error_ = output_.write(buffer_);
  buffer_.clear();
  return error_;
}

int LibpngWriter::begin(unsigned width, unsigned height, std::span<const std::uint32_t> palette) {
  // A begin that failed after creating png_ leaves state_ fresh, so png_ is tested too. Sixteen
  // colours are the most that 4 bits a pixel can index.
  if (state_ != State::fresh || png_ != nullptr || width == 0 || height == 0 || width > max_side || height > max_side ||
      palette.empty() || palette.size() > 16)
    return EINVAL;
  png_color colours[16];
  for (std::size_t i = 0; i < palette.size(); ++i)
    colours[i] = {static_cast<png_byte>(palette[i] >> 16), static_cast<png_byte>(palette[i] >> 8),
                  static_cast<png_byte>(palette[i])};
  png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, fail, warn);
  if (png_ == nullptr) return ENOMEM;
  info_ = png_create_info_struct(png_);
  if (info_ == nullptr) return ENOMEM;
  // colours is filled before this point, so no local changes between the setjmp and a jump back to
  // it.
  if (setjmp(png_jmpbuf(png_))) return failure();
  png_set_write_fn(png_, this, write_bytes, flush_nothing);
  // libpng's default limit of a million pixels a side would refuse larger pictures.
  png_set_user_limits(png_, max_side, max_side);
  png_set_IHDR(png_, info_, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png_, info_, colours, static_cast<int>(palette.size()));
  // A picture of few colours packs best unfiltered.
  png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png_, 9);
  png_write_info(png_, info_);
  png_set_packing(png_);  // a byte a pixel in, 4 bits a pixel out
  width_ = width;
  height_ = height;
  state_ = State::rows;
  return 0;
}

int LibpngWriter::rows(const IndexedRows& rows) {
  // written_ never passes height_, so the subtraction cannot wrap: with 150 of 200 rows written, a
  // batch may hold 50 at most.
  if (state_ != State::rows || rows.width != width_ || rows.height > height_ - written_) return EINVAL;
  if (setjmp(png_jmpbuf(png_))) return failure();
  for (unsigned y = 0; y < rows.height; ++y) png_write_row(png_, const_cast<png_bytep>(rows.pixels + y * rows.stride));
  written_ += rows.height;
  return 0;
}

int LibpngWriter::finish() {
  if (state_ != State::rows || written_ != height_) return EINVAL;
  // Set before anything is written, so a finish that fails cannot be run again.
  state_ = State::done;
  if (setjmp(png_jmpbuf(png_))) return failure();
  png_write_end(png_, nullptr);
  // The end of the file is usually less than flush_at and would otherwise stay in buffer_.
  return flush();
}

}  // namespace

// The output is held by reference and must outlive the writer.
std::unique_ptr<PngWriter> make_png_writer(ByteOutput& output) { return std::make_unique<LibpngWriter>(output); }

}  // namespace marquil::rt
