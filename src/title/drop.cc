#include "title/drop.h"

#include "driver/state.h"
#include "runtime/text_stream.h"
#include "title/border.h"
#include "title/escape.h"

namespace marquil {

namespace {

void home() {
  rt::write_text(state.output_stream, make_cup(1, 1));
  rt::end_write(state.output_stream);
}

// Insert one line at the cursor's row: everything from row 1 moves down.
void insert_line() {
  rt::write_text(state.output_stream, "\x1b[1L");
  rt::end_write(state.output_stream);
}

}  // namespace

void draw_title_drop() {
  write_border_row(1, false);  // the bottom border
  home();
  insert_line();
  write_side_blocks(1, true);
  insert_line();
  write_border_row(1, false);  // the top border
  home();
  for (int i = 0; i < 9; ++i) insert_line();  // rows 1 to 3 slide to rows 10 to 12
  write_banner(true);
}

}  // namespace marquil
