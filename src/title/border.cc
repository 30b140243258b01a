#include "title/border.h"

#include "driver/state.h"
#include "runtime/text_stream.h"
#include "title/escape.h"
#include "title/rainbow.h"

namespace marquil {

namespace {

void sgr(std::uint8_t n) { rt::write_text(state.output_stream, make_sgr(n)); }
void block() { rt::write_char(state.output_stream, full_block); }
void group_end() { rt::end_write(state.output_stream); }

// The five blocks after the first of every group: bright blue, bright cyan,
// bright white, bright cyan, bright blue. Every SGR is written, also where
// it repeats what is in force.
void bright_run() {
  sgr(1), block();
  sgr(36), sgr(1), block();
  sgr(37), block();
  sgr(36), block();
  sgr(1), sgr(34), block();
}

// A plain blue block: bold off first.
void plain_blue_block() { sgr(0), sgr(34), block(); }

}  // namespace

void write_border_row(std::uint8_t row, bool reset_at_end) {
  rt::write_text(state.output_stream, make_cup(19, row));
  sgr(34), block();
  bright_run();
  plain_blue_block();
  group_end();
  for (int i = 0; i < 5; ++i) {
    sgr(34);
    bright_run();
    plain_blue_block();
    group_end();
  }
  sgr(34);
  bright_run();
  if (reset_at_end) sgr(0);
  group_end();
}

void write_side_blocks(std::uint8_t row, bool home) {
  rt::write_text(state.output_stream, make_cup(19, row));
  sgr(34), block();
  rt::write_text(state.output_stream, make_cup(60, row));
  plain_blue_block();
  if (home) rt::write_text(state.output_stream, make_cup(1, 1));
  group_end();
}

void write_banner(bool reset) {
  if (reset) sgr(0);
  rt::write_text(state.output_stream, "\x1b[5;16HCopyright 1992 Zandervin.  All rights reserved.");
  group_end();
  rt::write_text(state.output_stream, "\x1b[22;32HMarquil v .00003\xE1");
  group_end();
  rt::write_text(state.output_stream, "\x1b[23;39HBy:");
  group_end();
  for (int pass = 0; pass < 2; ++pass) {
    rt::write_text(state.output_stream, "\x1b[24;36H");
    group_end();
    write_rainbow("Zandervin");
  }
}

}  // namespace marquil
