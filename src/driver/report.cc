/*
 * Turns a failed open into a report on a stream. report_failure takes its reason from the saved
 * I/O result, so the caller must store that first, and sends each line through a helper that
 * passes over a stream not open for writing. A report can therefore be asked for even when its own
 * stream never opened; the text is then lost, but the exit still happens.
 */
#include "driver/report.h"

#include <initializer_list>

#include "driver/command_line.h"
#include "driver/state.h"
#include "runtime/text_stream.h"

namespace marquil {

namespace {

struct ResultText {
  std::uint16_t code;
  std::string_view text;
};

// The lookup is a linear scan, so the codes need no order and may have gaps; if a code stood
// twice, the first entry would win.
constexpr ResultText result_texts[] = {
    {2, "File not found"},
    {3, "Path not found"},
    {4, "To many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write protected"},
    {151, "Unknown unit"},
    {152, "Disk not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
};

// One report line: its items, the line end, then the I/O check. A stream
// that never opened takes nothing, and that is no failure.
void line(rt::TextStream& s, std::initializer_list<std::string_view> items) {
  if (s.mode != rt::Mode::writing) return;
  for (std::string_view item : items) rt::write_text(s, item);
  rt::write_line_end(s);
  // Checking after each line, not once per report, catches a failed write before the next line
  // starts.
  rt::io_check();
}

// Closing a stream that never opened does nothing either.
void close_quietly(rt::TextStream& s) {
  // The test is against closed, not writing, so that an input stream open for reading is closed
  // too.
  if (s.mode != rt::Mode::closed) rt::close(s);
}

}  // namespace

std::string_view io_result_text(std::uint16_t code) {
  for (const ResultText& r : result_texts)
    if (r.code == code) return r.text;
  // With an empty text, as for code 7, the reason line simply ends after its colon and space.
  return {};
}

void report_failure(ReportKind kind) {
  // The saved result is one byte wide, and the highest code in the table, 209, fits in it.
  std::string_view reason = io_result_text(state.saved_io_result);
  switch (kind) {
    case ReportKind::console: {
      // The console stream is the one that failed here, so this report needs the screen stream,
      // which run_program starts before set-up.
      rt::TextStream& screen = rt::screen_stream();
      line(screen, {"Sorry, but I wasn't able to open the CONSOL device for"});
      line(screen, {"output. Execution will continue normally (hopefully)."});
      line(screen, {"The reason for this error was: ", reason});
      line(screen, {"make any sence?"});
      line(screen, {"Anyway, if any other error occures, I won't be able to"});
      line(screen, {"notify ya.. (Arn't you glad you didn't drink that third cup of coffee??"});
      return;
    }
    case ReportKind::input:
      line(state.console_stream, {"Sorry, I was unable to open '", command_word(1), "' for input."});
      line(state.console_stream, {"The reason being: ", reason});
      line(state.console_stream, {"Without the infile, not much we can do here, so I'm"});
      line(state.console_stream, {"gonna have to quit prematurely.. try try again"});
      close_quietly(state.console_stream);
      // No break follows, so halt must not return: control would run on into the output report,
      // and set-up would go on without an input.
      rt::halt(1);
    case ReportKind::output:
      line(state.console_stream, {"Oooops, couldn't open '", command_word(2), "' for output"});
      line(state.console_stream, {"probible cause seems to be: ", reason});
      line(state.console_stream, {"check with the docs for trouble shooting help (hopefully)"});
      // No items: just the line end, a blank line.
      line(state.console_stream, {});
      line(state.console_stream, {"Shutting down before ya got to see anything.. *SIGH*"});
      close_quietly(state.console_stream);
      // The input was opened before the output was tried, so it is closed here, while the input
      // report has only the console to close.
      close_quietly(state.input_stream);
      rt::halt(1);
    default:
      return;
  }
}

}  // namespace marquil
