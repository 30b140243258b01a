#include "driver/usage.h"

#include <string>
#include <string_view>

#include "driver/state.h"
#include "runtime/cp437.h"
#include "runtime/platform.h"
#include "runtime/text_stream.h"

namespace marquil {

namespace {

constexpr std::string_view usage_lines[] = {
    "",
    "Marquil v .00003\xE1 - plays a text file as an ANSI marquee",
    "",
    "   Usage: MARQUIL [INFILE] [OUTFILE] <DELAY> <options>",
    "",
    "      Example: MARQUIL \\AUTOEXEC.BAT CON 3 /F",
    "",
    "         INFILE.............................. File to be read in",
    "         OUTFILE............................. File to make",
    "         delay............................... Delay (in nulls) between lines",
    "         /f.................................. FancyAnsi (Insert/delete used)",
    "         /d.................................. Drop from top",
};

// The output stream on standard output, with its own small buffer.
void open_standard_output() {
  rt::assign(state.output_stream, "");
  rt::rewrite(state.output_stream);
}

}  // namespace

// Nothing here is checked: a failed write stays pending, the rest is
// skipped, and the exit code is the same.
void show_usage(int exit_code) {
  open_standard_output();
  // A UTF-8 terminal shows the heading's byte 225 only as its glyph; a file
  // or a pipe gets the bytes as they are.
  const bool glyphs =
      state.output_stream.mode == rt::Mode::writing && rt::platform().is_utf8_terminal(state.output_stream.handle);
  std::string shown;
  for (std::string_view text : usage_lines) {
    if (glyphs) {
      shown.clear();
      rt::cp437_to_utf8(text, shown);
      text = shown;
    }
    rt::write_text(state.output_stream, text);
    rt::write_line_end(state.output_stream);
  }
  rt::close(state.output_stream);
  rt::halt(exit_code);
}

void show_version() {
  open_standard_output();
  rt::write_text(state.output_stream, MARQUIL_PROGRAM " " MARQUIL_VERSION "\n");
  rt::close(state.output_stream);
  rt::halt(0);
}

}  // namespace marquil
