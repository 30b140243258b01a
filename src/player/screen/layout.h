// The picture's size and view, settled once for every mode: the terminal,
// a cast, a page and a picture all ask screen_layout().
//
//  - The columns: --size's when given; else the SAUCE record's width
//    (TInfo1, when not 0); else 80.
//  - The view: --view's when given; else `canvas` for a file whose SAUCE
//    record says it is an ANSi (character data, file type 1) taller than
//    the screen's rows, and `screen` for everything else (MARQUIL's
//    recordings, ANSiMations, files without a record).
//  - The rows: --size's when given. Else, in the screen view, 25: the PC's
//    screen. In the canvas view, the whole art: on a terminal all of its
//    rows (what goes past the bottom scrolls into the terminal's own
//    scrollback); in a cast, as many as the SAUCE record says the art
//    has, 25 at least; in a page or a picture, one row to start with (or
//    --size's), and the canvas grows as the art goes down (pc.h), so that
//    the picture is as tall as the art.
#pragma once

#include <optional>

#include "player/screen/size.h"
#include "player/source/sauce.h"

namespace marquil::player {

// The PC's screen, which scrolls at its last row, or the whole art.
enum class ArtView { screen, canvas };

// Where the picture goes.
enum class Medium { terminal, cast, page, picture };

struct Layout {
  unsigned columns = 80, rows = 25;
  ArtView view = ArtView::screen;
  // The rows grow as the art goes down (a page or a picture in the canvas
  // view).
  bool grows = false;
  // The PC's screen's rows, which a canvas that starts smaller grows to
  // when lines are inserted above what it holds.
  unsigned screen_rows = 25;
};

// `terminal`: the terminal's size, 0 by 0 where it is not known.
Layout screen_layout(const std::optional<Sauce>& sauce, const std::optional<Size>& size, std::optional<ArtView> view,
                     Medium medium, Size terminal = {});

}  // namespace marquil::player
