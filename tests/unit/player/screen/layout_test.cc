// The picture's size and view, which every mode asks for: --size over the
// SAUCE record's width over 80 by 25, and the canvas for a tall ANSi.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "player/screen/layout.h"

namespace marquil::player {
namespace {

// A record of a character file: its type, its width (TInfo1) and lines.
Sauce record(std::uint8_t file_type, std::uint16_t width, std::uint16_t lines) {
  Sauce s;
  s.data_type = 1;
  s.file_type = file_type;
  s.info[0] = width;
  s.info[1] = lines;
  return s;
}

// The view is fixed to ArtView::screen, so the canvas never enters into it and only the choice of
// size is tested. A record's lines must not become the rows: the 60 lines of the 132-column record
// still give 132 by 25.
TEST(Layout, SizeWinsThenTheRecordsWidthByTwentyFiveRowsThenEightyByTwentyFive) {
  struct Case {
    const char* what;
    std::optional<Sauce> sauce;
    std::optional<Size> size;
    unsigned columns, rows;
  } cases[] = {
      {"no record", std::nullopt, std::nullopt, 80, 25},
      {"the record's width", record(1, 160, 25), std::nullopt, 160, 25},
      {"a width of 0", record(1, 0, 40), std::nullopt, 80, 25},
      {"--size over the record", record(1, 160, 40), Size{100, 30}, 100, 30},
      {"an ANSiMation's lines", record(2, 132, 60), std::nullopt, 132, 25},
      {"--size alone", std::nullopt, Size{40, 10}, 40, 10},
  };
  for (const Case& c : cases) {
    for (Medium m : {Medium::terminal, Medium::cast, Medium::page}) {
      // The terminal's 132 by 50 differs from every size the table wants, so a layout that took
      // its size from the terminal would fail here.
      const Layout l = screen_layout(c.sauce, c.size, ArtView::screen, m, {132, 50});
      // Joined as text, a failure shows both numbers at once, such as 80x25 against 160x25.
      EXPECT_EQ(std::to_string(l.columns) + "x" + std::to_string(l.rows),
                std::to_string(c.columns) + "x" + std::to_string(c.rows))
          << c.what << ", medium " << static_cast<int>(m);
    }
  }
}

// On a canvas the rows depend on the medium. A terminal of known size gives its own 50 rows,
// though the art has 34 lines; with no size given, the record's 34 are used, as a cast uses its
// 59. A page and a picture start at 1 row and grow. Of the records, only those of file type 1 with
// more than 25 lines get the canvas unasked: 29 lines do, 25 do not, nor do types 0 and 2 with 34.
TEST(Layout, ATallAnsiIsSeenWholeUnlessTheViewSaysOtherwise) {
  struct Case {
    const char* what;
    std::optional<Sauce> sauce;
    std::optional<ArtView> view;
    Medium medium;
    Size terminal;
    ArtView want;
    unsigned rows;
    // False unless a case says otherwise, so the rows without it also check that a terminal or a
    // cast does not grow.
    bool grows = false;
  } cases[] = {
      {"tall ANSi on a terminal", record(1, 80, 34), std::nullopt, Medium::terminal, {132, 50}, ArtView::canvas, 50},
      {"tall ANSi, terminal unknown", record(1, 80, 34), std::nullopt, Medium::terminal, {}, ArtView::canvas, 34},
      {"tall ANSi in a cast", record(1, 80, 59), std::nullopt, Medium::cast, {}, ArtView::canvas, 59},
      {"tall ANSi in a page", record(1, 80, 29), std::nullopt, Medium::page, {}, ArtView::canvas, 1, true},
      {"tall ANSi in a picture", record(1, 80, 29), std::nullopt, Medium::picture, {}, ArtView::canvas, 1, true},
      {"tall ANSi, --view=screen", record(1, 80, 34), ArtView::screen, Medium::cast, {}, ArtView::screen, 25},
      {"ANSi of 25 lines", record(1, 80, 25), std::nullopt, Medium::cast, {}, ArtView::screen, 25},
      {"tall ANSiMation", record(2, 80, 34), std::nullopt, Medium::cast, {}, ArtView::screen, 25},
      {"tall ASCII file", record(0, 80, 34), std::nullopt, Medium::cast, {}, ArtView::screen, 25},
      {"no record, --view=canvas", std::nullopt, ArtView::canvas, Medium::cast, {}, ArtView::canvas, 25},
  };
  for (const Case& c : cases) {
    const Layout l = screen_layout(c.sauce, std::nullopt, c.view, c.medium, c.terminal);
    EXPECT_EQ(l.view, c.want) << c.what;
    EXPECT_EQ(l.rows, c.rows) << c.what;
    EXPECT_EQ(l.grows, c.grows) << c.what;
  }
}

}  // namespace
}  // namespace marquil::player
