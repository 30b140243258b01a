#include "title/standard.h"

#include "title/border.h"

namespace marquil {

void draw_title_standard() {
  write_banner(false);
  write_border_row(10, true);  // the SGR 0 at its end makes the next row start plain blue
  write_border_row(12, false);
  write_side_blocks(11, false);
}

}  // namespace marquil
