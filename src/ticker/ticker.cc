#include "ticker/ticker.h"

#include <cstring>

#include "driver/state.h"
#include "runtime/platform.h"
#include "runtime/text_stream.h"
#include "title/escape.h"

namespace marquil {

namespace {

char shown(char c) {
  if (c == '\r') return '*';
  if (c == '\n') return ' ';
  return c;
}

void write_plain_step() {
  rt::write_text(output_stream, "\x1b[11;");
  rt::write_number(output_stream, 20);
  rt::write_text(output_stream, "H\x1b[34;47m");
  rt::write_text(output_stream, bar);
}

void write_fancy_step() {
  rt::write_text(output_stream, make_cup(20, 11));
  rt::write_text(output_stream, "\x1b[2P");
  rt::write_text(output_stream, make_cup(58, 11));
  rt::write_char(output_stream, ticker_chars[0]);
  rt::write_char(output_stream, ticker_chars[1]);
}

// Half the delay, toward zero, kept to its low 8 bits: 0 to 255 units.
std::uint8_t pacing_units() { return static_cast<std::uint8_t>(static_cast<std::int16_t>(delay / 2)); }

}  // namespace

void run_ticker() {
  for (;;) {
    bool at_end = rt::at_end_of_input(input_stream);
    rt::io_check();
    if (at_end) return;
    if (rt::platform().key_waiting()) return;

    std::memmove(bar.data(), bar.data() + 2, bar_width - 2);
    ticker_chars[0] = shown(rt::read_char(input_stream));
    rt::io_check();
    ticker_chars[1] = shown(rt::read_char(input_stream));
    rt::io_check();
    bar[bar_width - 2] = ticker_chars[0];
    bar[bar_width - 1] = ticker_chars[1];

    if (fancy_mode)
      write_fancy_step();
    else
      write_plain_step();
    rt::end_write(output_stream);
    rt::io_check();

    if (delay == 0) continue;
    for (std::uint8_t n = pacing_units(); n != 0; --n) {
      rt::write_text(output_stream, " \b");
      rt::end_write(output_stream);
      rt::io_check();
    }
  }
}

}  // namespace marquil
