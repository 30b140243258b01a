// The PC's cells as a picture takes them: fed up to each speed code, so
// that the picture's clock takes up the new speed at the byte after it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/record/pc_cells.h"

namespace marquil::player {
namespace {

// Feeds `art` as the picture does, and gives what each step took and the
// speed it met.
std::vector<std::string> steps(ArtCells& cells, std::string_view art) {
  std::vector<std::string> out;
  while (!art.empty()) {
    const ArtCells::Step step = cells.feed(art);
    out.push_back(std::string(art.substr(0, step.used)) + (step.speed ? "@" + std::to_string(*step.speed) : ""));
    art.remove_prefix(step.used);
  }
  return out;
}

TEST(PcCells, StopAtEachSpeedCodeAndSayItsSpeed) {
  std::unique_ptr<ArtCells> cells = pc_cells(Layout{80, 25});
  cells->start_file(std::nullopt, Encoding::cp437, false);
  EXPECT_EQ(steps(*cells, "ab\x1b[0;3*rcd\x1b[*r\x1b[1;11*re\x1b[2;3*rf"),
            (std::vector<std::string>{"ab\x1b[0;3*r@1200", "cd\x1b[*r@0", "\x1b[1;11*r@115200", "e\x1b[2;3*rf"}));
  // The codes drew nothing; the letters stand side by side.
  std::string row;
  for (unsigned c = 0; c < 6; ++c) row += static_cast<char>(cells->grid().at(0, c).glyph);
  EXPECT_EQ(row, "abcdef");
}

// A PNG's canvas grows with the art; a GIF's screen scrolls. After byte 26
// nothing shows, and no code counts, until the next file.
TEST(PcCells, TheCanvasGrowsTheScreenScrollsAndByte26EndsAFile) {
  std::string art;
  for (int i = 0; i < 30; ++i) art += "line\r\n";
  std::unique_ptr<ArtCells> canvas = pc_cells(Layout{80, 1, ArtView::canvas, true});
  std::unique_ptr<ArtCells> screen = pc_cells(Layout{80, 25});
  for (ArtCells* cells : {canvas.get(), screen.get()}) {
    cells->start_file(std::nullopt, Encoding::cp437, false);
    EXPECT_EQ(steps(*cells, art + "\x1a\x1b[0;3*rgone"), std::vector<std::string>{art + "\x1a\x1b[0;3*rgone"});
    cells->end_file();
  }
  EXPECT_EQ(canvas->grid().rows(), 30u);
  EXPECT_EQ(screen->grid().rows(), 25u);
  canvas->start_file(std::nullopt, Encoding::cp437, false);
  EXPECT_EQ(steps(*canvas, "x\x1b[0;3*r"), std::vector<std::string>{"x\x1b[0;3*r@1200"});
}

}  // namespace
}  // namespace marquil::player
