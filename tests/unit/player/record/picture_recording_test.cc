#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "player/record/picture_recording.h"
#include "support/gif_frame_log.h"
#include "support/string_output.h"

namespace marquil::player {
namespace {

using test::FrameLog;

// Cells that fill up a byte at a time, each byte a white block in the
// next cell; a '!' is a speed code, to the speed it is given.
class BlockCells final : public ArtCells {
 public:
  BlockCells(const Layout& screen, std::uint32_t code_speed)
      : grid_(screen.columns, screen.rows), code_speed_(code_speed) {}
  Grid& grid() override { return grid_; }
  void start_file(const std::optional<Sauce>&, Encoding, bool) override { ++files; }
  Step feed(std::string_view bytes) override {
    Step step;
    for (char c : bytes) {
      const unsigned row = shown / grid_.columns();
      if (row >= grid_.rows()) grid_.grow(row + 1);
      grid_.set(row, shown % grid_.columns(), Cell{0xDB, Rendition{15, 0, false}, U'\u2588'});
      ++shown;
      ++step.used;
      if (c == '!') {
        step.speed = code_speed_;
        break;
      }
    }
    return step;
  }
  void end_file() override {}

  int files = 0;
  unsigned shown = 0;

 private:
  Grid grid_;
  std::uint32_t code_speed_;
};

struct Picture {
  FrameLog log;
  test::StringOutput output;
  std::vector<std::string> notes;
  BlockCells* cells = nullptr;
  std::unique_ptr<PictureRecording> picture;

  Picture(PictureJob job, Layout screen = {16, 8}, std::uint32_t code_speed = 1200) {
    log.keep_pictures = true;
    picture = std::make_unique<PictureRecording>(
        output, job, [screen](const std::optional<Sauce>&) { return screen; },
        [this, code_speed](const Layout& s) {
          auto made = std::make_unique<BlockCells>(s, code_speed);
          cells = made.get();
          return made;
        },
        [this](const std::string& name, const std::string& text) { notes.push_back(name + ": " + text); }, &log);
  }
  // Each input in pieces of `piece` bytes.
  void play(const std::vector<std::string>& inputs, std::size_t piece = 7, const std::optional<Sauce>& sauce = {}) {
    for (const std::string& input : inputs) {
      ASSERT_EQ(picture->begin("in", sauce, Encoding::cp437), 0);
      for (std::size_t i = 0; i < input.size(); i += piece) ASSERT_EQ(picture->add(input.substr(i, piece)), 0);
      ASSERT_EQ(picture->end(), 0);
    }
    ASSERT_EQ(picture->finish(), 0);
  }
  // The cells that show a block in a picture.
  unsigned blocks(const std::vector<std::uint8_t>& pixels) const {
    const unsigned columns = log.width / 8;
    unsigned n = 0;
    for (std::size_t row = 0; row < log.height / 16; ++row)
      for (std::size_t column = 0; column < columns; ++column) n += pixels[row * 16 * log.width + column * 8] == 15;
    return n;
  }
};

PictureJob gif_job(std::uint32_t baud) {
  PictureJob job;
  job.kind = PictureKind::gif;
  job.baud = baud;
  return job;
}

// Each frame shows every byte whose last bit has come by its time and none
// after, and the delays add up to the line's time within a frame.
TEST(PictureRecording, TheGifsFramesShowWhatTheLineHasCarriedByTheirTime) {
  struct Case {
    std::uint32_t baud;
    std::vector<std::string> inputs;
    double seconds;  // the line's time
  };
  const std::string hundred(100, 'x');
  const Case cases[] = {
      {2400, {hundred}, 100 * 10 / 2400.0},
      {300, {"abc"}, 3 * 10 / 300.0},
      {0, {hundred}, 100 * 10 / 38400.0},  // no speed: a recording's 38400 baud
      // A speed code at the 10th byte: the rest at 1200 baud.
      {9600, {std::string(9, 'x') + "!" + std::string(90, 'x')}, 10 * 10 / 9600.0 + 90 * 10 / 1200.0},
      // Each input starts at the run's speed again.
      {9600, {"xx!xxxx", std::string(20, 'x')}, 3 * 10 / 9600.0 + 4 * 10 / 1200.0 + 20 * 10 / 9600.0},
  };
  for (const Case& c : cases) {
    Picture run(gif_job(c.baud));
    run.play(c.inputs);
    EXPECT_TRUE(run.log.done);
    EXPECT_EQ(run.cells->files, static_cast<int>(c.inputs.size()));
    EXPECT_NEAR(run.log.total_delay() / 100.0, c.seconds, 0.02) << c.baud;
    // When each byte's last bit comes, in microseconds.
    std::vector<double> ends;
    double t = 0;
    for (const std::string& input : c.inputs) {
      double speed = c.baud == 0 ? 38400 : c.baud;
      for (char ch : input) {
        t += 1e7 / speed;
        ends.push_back(t);
        if (ch == '!') speed = 1200;
      }
    }
    double start = 0;
    ASSERT_EQ(run.log.pictures.size(), run.log.frames.size());
    for (std::size_t i = 0; i < run.log.frames.size(); ++i) {
      const auto by = [&](double micros) {
        return static_cast<unsigned>(std::upper_bound(ends.begin(), ends.end(), micros) - ends.begin());
      };
      const unsigned shown = run.blocks(run.log.pictures[i]);
      EXPECT_GE(shown, by(start - 1)) << c.baud << ", frame " << i;
      EXPECT_LE(shown, by(start + 1)) << c.baud << ", frame " << i;
      if (i + 1 < run.log.frames.size()) {
        EXPECT_GE(run.log.frames[i].delay, 2u);  // 50 frames a second at most
      }
      start += run.log.frames[i].delay * 10'000.0;
    }
    EXPECT_EQ(run.blocks(run.log.picture), ends.size());
  }
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[at + i]);
  return n;
}

// The PNG is as tall as the rows the canvas grew to, with 16 colours at 4
// bits a pixel; a font the record names that is not here is a note.
TEST(PictureRecording, ThePngIsTheWholeCanvasAndAnUnknownFontIsANote) {
  Sauce sauce;
  sauce.data_type = 1;
  sauce.file_type = 1;
  sauce.font = "Amiga Topaz 1+";
  PictureJob job;
  job.options.scale = 2;
  Picture run(job, {16, 8, ArtView::canvas, true});
  run.play({std::string(16 * 9 + 3, 'x')}, 50, sauce);
  const std::string& png = run.output.bytes;
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(big_endian(png, 16), 16u * 8 * 2);
  EXPECT_EQ(big_endian(png, 20), 10u * 16 * 2);  // 10 rows
  EXPECT_EQ(png[24], 4);                         // bits a pixel
  EXPECT_EQ(png[25], 3);                         // a palette
  EXPECT_EQ(run.notes, std::vector<std::string>{"in: no font \"Amiga Topaz 1+\", drawn in IBM VGA"});
  EXPECT_TRUE(run.log.frames.empty());
}

TEST(PictureRecording, AGifTooLargeForTheFormatIsRefusedBeforeAnythingIsWritten) {
  PictureJob job = gif_job(2400);
  job.options.scale = 8;
  Picture run(job, {1000, 25});
  EXPECT_EQ(run.picture->begin("in", std::nullopt, Encoding::cp437), EFBIG);
  EXPECT_EQ(run.picture->add("x"), EFBIG);
  EXPECT_EQ(run.log.begun, 0);
  EXPECT_TRUE(run.output.bytes.empty());
}

}  // namespace
}  // namespace marquil::player
