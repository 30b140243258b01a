// Real art in the canvas: the examples of Debian's ansilove package, each
// drawn whole, as tall as ansilove draws it (its picture's rows of 16
// pixels), where the PC's screen of 25 rows would scroll the top of the
// taller ones away. Three of them are taller than the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "player/screen/grid_view.h"
#include "player/screen/layout.h"
#include "player/source/sauce.h"
#include "support/child.h"

namespace marquil::test {
namespace {

namespace fs = std::filesystem;
using player::ArtView;
using player::Medium;

const char examples_dir[] = "/usr/share/doc/ansilove/examples";

std::vector<fs::path> examples() {
  std::vector<fs::path> found;
  std::error_code e;
  for (const auto& entry : fs::recursive_directory_iterator(examples_dir, e)) {
    if (entry.path().extension() == ".ans") found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The rows of the picture that ansilove draws of a file.
unsigned ansilove_rows(const fs::path& art, const TempDir& dir) {
  const std::string png = dir.file("art.png");
  RunOptions o;
  o.args = {"-o", png, art.string()};
  const RunResult r = run_child("/usr/bin/ansilove", o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string bytes = dir.read("art.png");
  if (bytes.size() < 24) return 0;
  unsigned height = 0;
  for (int i = 20; i < 24; ++i) height = height << 8 | static_cast<unsigned char>(bytes[i]);
  return height / 16;
}

// Blank: a space, or no glyph at all.
bool blank_row(const player::Grid& g, unsigned row) {
  for (unsigned c = 0; c < g.columns(); ++c) {
    const char32_t ch = g.at(row, c).character;
    if (ch != U' ' && ch != 0) return false;
  }
  return true;
}

// What a person sees of a cell: a blank shows only its background.
bool same_look(const player::Cell& a, const player::Cell& b) {
  if (a.character != b.character || a.rendition.bg != b.rendition.bg) return false;
  return a.character == U' ' || (a.rendition.fg == b.rendition.fg && a.rendition.blink == b.rendition.blink);
}

TEST(CanvasArt, AnsiloveExamplesEndWholeAsTallAsTheArt) {
  const std::vector<fs::path> files = examples();
  ASSERT_FALSE(files.empty()) << "no ansilove examples in " << examples_dir << " (scripts/deps.sh test)";
  TempDir dir;
  unsigned taller = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string art = read_file(file);
    const std::optional<player::Sauce> sauce = player::find_sauce(art, art.size());
    const unsigned rows = ansilove_rows(file, dir);
    ASSERT_GT(rows, 0u);
    if (rows > 25) ++taller;
    // A tall ANSi is a canvas by its record; any file is one when asked.
    const player::Layout by_record = player::screen_layout(sauce, std::nullopt, std::nullopt, Medium::picture);
    if (sauce && sauce->file_type == 1 && sauce->height() > 25) {
      EXPECT_EQ(by_record.view, ArtView::canvas);
    }
    const player::Layout l = player::screen_layout(sauce, std::nullopt, ArtView::canvas, Medium::picture);
    ASSERT_TRUE(l.grows);
    player::GridScreen cells(l.columns, l.rows, l.grows);
    cells.set_ice(sauce && sauce->ice());
    cells.feed(sauce ? std::string_view(art).substr(0, sauce->art_size) : std::string_view(art));
    cells.end_file();
    const player::Grid& g = cells.grid();
    EXPECT_EQ(g.rows(), rows);
    // Its last row is the art's, not the blank of rows never drawn, and
    // its bottom is what the PC's screen of 25 rows ends with (above the
    // rows that a last line end scrolled in blank): the canvas only keeps
    // what that screen scrolled away.
    EXPECT_FALSE(blank_row(g, g.rows() - 1));
    player::GridScreen screen(l.columns, 25);
    screen.set_ice(sauce && sauce->ice());
    screen.feed(sauce ? std::string_view(art).substr(0, sauce->art_size) : std::string_view(art));
    screen.end_file();
    unsigned shown = 25;
    while (shown > 0 && blank_row(screen.grid(), shown - 1)) --shown;
    ASSERT_LE(shown, g.rows());
    for (unsigned r = 0; r < shown; ++r) {
      for (unsigned c = 0; c < g.columns(); ++c) {
        ASSERT_TRUE(same_look(screen.grid().at(r, c), g.at(g.rows() - shown + r, c)))
            << "row " << r + 1 << " of the screen, column " << c + 1;
      }
    }
    // A cast or a page of it in the canvas view has the rows its record
    // gives.
    if (sauce && sauce->height() > 25) {
      EXPECT_EQ(player::screen_layout(sauce, std::nullopt, std::nullopt, Medium::cast).rows, sauce->height());
      EXPECT_EQ(sauce->height(), rows);
    }
  }
  EXPECT_EQ(taller, 3u);
}

}  // namespace
}  // namespace marquil::test
