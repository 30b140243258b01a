#include "player/screen/layout.h"

#include <algorithm>

namespace marquil::player {

namespace {

constexpr unsigned pc_columns = 80, pc_rows = 25;

// An ANSi whose record gives it more rows than the screen has.
bool tall_ansi(const std::optional<Sauce>& sauce, unsigned rows) {
  return sauce && sauce->data_type == 1 && sauce->file_type == 1 && sauce->height() > rows;
}

}  // namespace

Layout screen_layout(const std::optional<Sauce>& sauce, const std::optional<Size>& size, std::optional<ArtView> view,
                     Medium medium, Size terminal) {
  Layout l;
  l.columns = size ? size->columns : sauce && sauce->width() != 0 ? sauce->width() : pc_columns;
  const unsigned screen_rows = size ? size->rows : pc_rows;
  l.view = view.value_or(tall_ansi(sauce, screen_rows) ? ArtView::canvas : ArtView::screen);
  l.rows = screen_rows;
  l.screen_rows = screen_rows;
  l.grows = l.view == ArtView::canvas && (medium == Medium::page || medium == Medium::picture);
  if (l.view == ArtView::screen || size) return l;
  switch (medium) {
    case Medium::terminal:
      if (terminal.rows != 0) {
        l.rows = terminal.rows;
        break;
      }
      [[fallthrough]];
    case Medium::cast:
      l.rows = std::max(pc_rows, sauce ? sauce->height() : 0u);
      break;
    case Medium::page:
    case Medium::picture:
      // It starts with one row and ends as tall as the art.
      l.rows = 1;
      break;
  }
  return l;
}

}  // namespace marquil::player
