/*
 * Buffers text between the program and the platform's file calls. A stream is given a name by
 * assign and opened by reset or rewrite; written text then gathers in its buffer until
 * flush_buffer hands it on, and refill brings in what is read. All streams share one error code,
 * pending_io_result: while it is set, text is neither added nor flushed, until io_result fetches
 * and clears it. halt and runtime_error close the screen stream before they end the process.
 */
#include "runtime/text_stream.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "runtime/platform.h"

namespace marquil::rt {

std::uint16_t pending_io_result = 0;

namespace {

TextStream screen;

// On failure only the error code is set; the callers have closed the stream first, so it stays
// closed.
void open_with(TextStream& s, OpenResult r, Mode mode) {
  if (r.result != 0) {
    pending_io_result = r.result;
    return;
  }
  s.handle = r.handle;
  // Where nothing is written, the end of a write group has nothing to hand
  // on: the stream keeps its bytes in the buffer as on a disk file.
  s.discards = r.discards;
  s.device = r.device && !r.discards;
  s.mode = mode;
  s.pos = s.end = 0;
}

}  // namespace

void assign(TextStream& s, std::string_view name) {
  s.name.assign(name);
  s.mode = Mode::closed;
  s.handle = -1;
  s.buffer = s.own;
  s.size = sizeof s.own;
  s.pos = s.end = 0;
}

void reset(TextStream& s) {
  if (s.mode != Mode::closed) close(s);
  open_with(s, platform().open_read(s.name), Mode::reading);
}

void rewrite(TextStream& s) {
  if (s.mode != Mode::closed) close(s);
  open_with(s, platform().open_write(s.name), Mode::writing);
}

// Bytes still in the old buffer are forgotten, not flushed. The memory stays the caller's and must
// outlive its use here; size must not be 0, or write_text_slow would loop without advancing.
void set_buffer(TextStream& s, char* memory, std::size_t size) {
  s.buffer = memory;
  s.size = size;
  s.pos = s.end = 0;
}

void flush_buffer(TextStream& s) {
  std::size_t n = s.end;
  // Emptied before the checks, so bytes held back by a pending error are dropped and not written
  // later.
  s.end = 0;
  if (n == 0 || pending_io_result != 0 || s.discards) return;
  std::uint16_t r = platform().write(s.handle, s.buffer, n);
  if (r != 0) pending_io_result = r;
}

void write_text_slow(TextStream& s, std::string_view text) {
  if (pending_io_result != 0) return;
  if (s.mode != Mode::writing) {
    pending_io_result = not_open_for_output;
    return;
  }
  while (!text.empty()) {
    // With 2 bytes free, a text of 5 goes in as 2, a flush, then 3.
    std::size_t n = std::min(text.size(), s.size - s.end);
    text.copy(s.buffer + s.end, n);
    s.end += n;
    text.remove_prefix(n);
    if (s.end == s.size) {
      flush_buffer(s);
      if (pending_io_result != 0) return;
    }
  }
}

void write_number(TextStream& s, long n) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, n);
  write_text(s, std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

void write_line_end(TextStream& s) {
  write_text(s, "\r\n");
  end_write(s);
}

void refill(TextStream& s) {
  if (s.mode != Mode::reading) {
    pending_io_result = not_open_for_input;
    return;
  }
  s.pos = s.end = 0;
  ReadResult r = platform().read(s.handle, s.buffer, s.size);
  if (r.result != 0) {
    pending_io_result = r.result;
    return;
  }
  s.end = r.count;
}

bool at_end_of_input_slow(TextStream& s) {
  if (pending_io_result != 0) return false;
  // A stream not open for reading goes to refill as well, which sets the error for it.
  if (s.pos == s.end || s.mode != Mode::reading) {
    refill(s);
    if (pending_io_result != 0) return false;
    if (s.end == 0) return true;
  }
  return s.buffer[s.pos] == end_of_text;
}

void close(TextStream& s) {
  if (s.mode == Mode::closed) {
    pending_io_result = not_open;
    return;
  }
  if (s.mode == Mode::writing) flush_buffer(s);
  std::uint16_t r = platform().close(s.handle);
  // An error from the flush above is kept over one from closing.
  if (r != 0 && pending_io_result == 0) pending_io_result = r;
  s.mode = Mode::closed;
  s.handle = -1;
  s.pos = s.end = 0;
}

std::uint16_t io_result() {
  std::uint16_t r = pending_io_result;
  pending_io_result = 0;
  return r;
}

std::string runtime_error_line(std::uint16_t code, std::uintptr_t offset) {
  // Offset 0x12345 shows as 0001:2345, and code 5 as 005.
  char line[64];
  int n = std::snprintf(line, sizeof line, "Runtime error %03u at %04X:%04X.\r\n", unsigned{code},
                        static_cast<unsigned>((offset >> 16) & 0xFFFF), static_cast<unsigned>(offset & 0xFFFF));
  return std::string(line, static_cast<std::size_t>(n));
}

void runtime_error(std::uint16_t code, const void* location) {
  std::uintptr_t offset = platform().code_offset(location);
  // Cleared first, since flush_buffer would otherwise drop the screen's last bytes instead of
  // writing them.
  pending_io_result = 0;
  if (screen.mode != Mode::closed) close(screen);
  platform().write_standard_output(runtime_error_line(code, offset));
  platform().exit_process(code % 256);
  std::abort();  // exit_process does not return
}

void fail_io_check() {
  // The return address lies just past the call; one byte back is inside the
  // call instruction, which addr2line maps to the line that made the check.
  const char* here = static_cast<const char*>(__builtin_return_address(0)) - 1;
  runtime_error(io_result(), here);
}

TextStream& screen_stream() { return screen; }

void start_screen_stream() {
  assign(screen, "");
  open_with(screen, platform().open_screen(), Mode::writing);
  // A screen that fails to open leaves no error behind; the stream just stays closed.
  pending_io_result = 0;
}

void halt(int code) {
  pending_io_result = 0;
  if (screen.mode != Mode::closed) close(screen);
  platform().exit_process(code);
  std::abort();  // exit_process does not return
}

}  // namespace marquil::rt
