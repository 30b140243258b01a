// Pictures of the art as the PC showed it, drawn in its ROM font
// (painter.h): a PNG of the whole art, or an animated GIF of it being
// drawn at the line's speed (gif_animator.h). Every input plays in turn on
// one screen, which the first input's SAUCE record sets up, as in a cast.
//
// The GIF keeps the line's pace as a cast does: each input starts at the
// run's speed (0: the times of 38400 baud), and a speed code sets the
// speed of the bytes after it. A frame shows the cells after every byte
// whose last bit has come by its time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "player/record/gif_animator.h"
#include "player/record/painter.h"
#include "player/record/picture_settings.h"
#include "player/record/recording.h"
#include "player/screen/grid.h"
#include "player/screen/layout.h"
#include "player/screen/size.h"
#include "player/source/encoding.h"
#include "player/source/sauce.h"
#include "runtime/byte_io.h"
#include "runtime/gif_writer.h"
#include "runtime/png_writer.h"

namespace marquil::player {

// The cells of the PC's screen as the art's bytes leave them.
class ArtCells {
 public:
  virtual ~ArtCells() = default;
  virtual Grid& grid() = 0;
  // An input starts: its bytes are in `encoding`, and its cells have iCE
  // colours where `ice` says so or its record does.
  virtual void start_file(const std::optional<Sauce>& sauce, Encoding encoding, bool ice) = 0;
  // Shows bytes from the front of `bytes`: all of them, or up to and with
  // the first speed code. Says how many it took, and the code's speed.
  struct Step {
    std::size_t used = 0;
    std::optional<std::uint32_t> speed;
  };
  virtual Step feed(std::string_view bytes) = 0;
  // The input has ended.
  virtual void end_file() = 0;
};

// The screen a picture is drawn from (layout.h): its size, and whether its
// rows grow with the art (a canvas).
using ArtCellsMaker = std::function<std::unique_ptr<ArtCells>(const Layout&)>;
// The screen for a first input with the record `sauce`.
using LayoutChooser = std::function<Layout(const std::optional<Sauce>& sauce)>;

enum class PictureKind { png, gif };

struct PictureJob {
  PictureKind kind = PictureKind::png;
  std::uint32_t baud = 0;  // the GIF's; 0: the times of 38400 baud
  bool loop = false;       // the GIF plays again for ever
  bool ice = false;        // iCE colours for every input
  PictureOptions options;
};

class PictureRecording final : public Recording {
 public:
  static constexpr std::uint32_t unpaced_baud = 38400;

  // `note` tells what the run is to hear of an input (a font its record
  // names that is not here). A picture larger than its format holds fails
  // with EFBIG. `gif` stands in for the system's GIF writer, if given.
  PictureRecording(rt::ByteOutput& output, const PictureJob& job, LayoutChooser choose, ArtCellsMaker make,
                   std::function<void(const std::string&, const std::string&)> note, rt::GifWriter* gif = nullptr);

  int begin(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding) override;
  int add(std::string_view bytes) override;
  int end() override;
  int finish() override;

 private:
  int start(const std::string& name, const std::optional<Sauce>& sauce);
  // The line time of the next byte's last bit, as the speed in force has it.
  std::uint64_t time_after(std::uint64_t bytes) const;
  // How many bytes of the speed in force have come by line time `micros`.
  std::uint64_t bytes_by(std::uint64_t micros) const;
  void set_speed(std::uint32_t baud);
  int write_png();

  rt::ByteOutput& output_;
  PictureJob job_;
  LayoutChooser choose_;
  ArtCellsMaker make_;
  std::function<void(const std::string&, const std::string&)> note_;
  Layout screen_;
  std::unique_ptr<ArtCells> cells_;
  std::optional<Painter> painter_;
  rt::GifWriter* gif_ = nullptr;
  std::unique_ptr<rt::GifWriter> gif_writer_;
  std::optional<GifAnimator> animator_;
  int error_ = 0;
  // The speed in force since line time `origin_`, and its bytes since.
  std::uint32_t speed_ = unpaced_baud;
  std::uint64_t origin_ = 0, bytes_ = 0;
};

}  // namespace marquil::player
