#include "driver/usage.h"

#include <string_view>

#include "driver/state.h"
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

}  // namespace

void show_usage() {
  // Nothing here is checked: a failed write stays pending, the rest is
  // skipped, and the exit code is 1 all the same.
  rt::assign(state.output_stream, "");
  rt::rewrite(state.output_stream);
  for (std::string_view text : usage_lines) {
    rt::write_text(state.output_stream, text);
    rt::write_line_end(state.output_stream);
  }
  rt::close(state.output_stream);
  rt::halt(1);
}

}  // namespace marquil
