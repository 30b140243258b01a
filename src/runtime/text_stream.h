// Buffered byte streams with one pending I/O result for the whole process.
//
// A failing operation sets the pending result. While it is set, reads,
// writes, end-of-write steps and end-of-input tests do nothing (a read gives
// the byte 26, the test says "not at end"); openings and closes still act.
// io_result() takes the pending result and clears it; io_check() turns it
// into the runtime error that ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace marquil::rt {

inline constexpr char end_of_text = 26;  // Ctrl-Z

enum class Mode : std::uint8_t { closed, reading, writing };

struct TextStream {
  std::string name;
  Mode mode = Mode::closed;
  bool device = false;
  bool discards = false;  // the null device: bytes are dropped, never written
  int handle = -1;
  char* buffer = own;
  std::size_t size = sizeof own;
  std::size_t pos = 0;  // reading: next byte to give
  std::size_t end = 0;  // reading: bytes in the buffer; writing: bytes held
  char own[128] = {};

  TextStream() = default;
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;
};

// I/O results that the stream layer makes itself.
inline constexpr std::uint16_t not_open = 103;
inline constexpr std::uint16_t not_open_for_input = 104;
inline constexpr std::uint16_t not_open_for_output = 105;

extern std::uint16_t pending_io_result;

void assign(TextStream& s, std::string_view name);
// Opens an existing file or device for reading only.
void reset(TextStream& s);
// Creates or empties a disk file, or opens a device, for writing.
void rewrite(TextStream& s);
// Hands the stream a buffer of the caller's; the stream must hold nothing.
void set_buffer(TextStream& s, char* memory, std::size_t size);

void flush_buffer(TextStream& s);

inline void write_char(TextStream& s, char c) {
  if (pending_io_result != 0) return;
  if (s.mode != Mode::writing) {
    pending_io_result = not_open_for_output;
    return;
  }
  s.buffer[s.end++] = c;
  if (s.end == s.size) flush_buffer(s);
}
// Text that fits the buffer with room to spare is copied in place; all else
// (a buffer that fills and is written out, a pending result, a stream not
// open for writing) takes the slow path.
void write_text_slow(TextStream& s, std::string_view text);
inline void write_text(TextStream& s, std::string_view text) {
  if (pending_io_result == 0 && s.mode == Mode::writing && text.size() < s.size - s.end) [[likely]] {
    text.copy(s.buffer + s.end, text.size());
    s.end += text.size();
    return;
  }
  write_text_slow(s, text);
}
void write_number(TextStream& s, long n);
// The end of a write group: a device gets what the buffer holds.
inline void end_write(TextStream& s) {
  if (pending_io_result == 0 && s.device && s.mode == Mode::writing && s.end != 0) flush_buffer(s);
}
// The bytes 13 and 10, then the end-of-write step.
void write_line_end(TextStream& s);

void refill(TextStream& s);
inline char read_char(TextStream& s) {
  if (pending_io_result != 0) return end_of_text;
  // A stream that is not reading goes through refill for its 104: the
  // buffer of a writing stream holds output, not input.
  if (s.pos == s.end || s.mode != Mode::reading) {
    refill(s);
    if (pending_io_result != 0 || s.pos == s.end) return end_of_text;
  }
  return s.buffer[s.pos++];
}
// True when nothing is left or the next byte is 26; consumes nothing.
bool at_end_of_input_slow(TextStream& s);
inline bool at_end_of_input(TextStream& s) {
  if (pending_io_result == 0 && s.mode == Mode::reading && s.pos != s.end) [[likely]]
    return s.buffer[s.pos] == end_of_text;
  return at_end_of_input_slow(s);
}

// Direct access to the buffers, for a caller that moves bytes in bulk
// where no call to the system can happen, so nothing can fail.
//
// The input held: the bytes read from the system and not yet taken; none
// while a result is pending or the stream is not reading.
inline std::string_view input_held(const TextStream& s) {
  if (pending_io_result != 0 || s.mode != Mode::reading) return {};
  return {s.buffer + s.pos, s.end - s.pos};
}
// Takes n bytes of the input held.
inline void take_input(TextStream& s, std::size_t n) { s.pos += n; }
// The room for write groups that stay in the buffer: on a disk file, what
// is left short of a flush (a buffer that fills up is written out). None on
// a device, where every group is written out at its end, while a result is
// pending, or on a stream not writing.
inline std::size_t output_room(const TextStream& s) {
  if (pending_io_result != 0 || s.mode != Mode::writing || s.device) return 0;
  return s.size - s.end - 1;
}
// The bytes a writing stream holds and has not written out.
inline std::size_t output_held(const TextStream& s) { return s.mode == Mode::writing ? s.end : 0; }
// Where bytes added go, and the count of those added there.
inline char* output_at(TextStream& s) { return s.buffer + s.end; }
inline void add_output(TextStream& s, std::size_t n) { s.end += n; }

void close(TextStream& s);

// Takes the pending result and clears it.
std::uint16_t io_result();

// Ends the process with the runtime error line for this code; the location
// is the code address of the caller.
[[noreturn]] void runtime_error(std::uint16_t code, const void* location);
// The runtime error names the check by the return address of this call, so
// every check needs a call of its own: fail_io_check is not declared
// [[noreturn]], which would let the optimiser merge all the failing checks
// of a function into one call, and the empty asm after it keeps the last
// check of a function from becoming a jump that returns to its caller.
[[gnu::noinline]] void fail_io_check();
[[gnu::always_inline]] inline void io_check() {
  if (pending_io_result != 0) [[unlikely]] {
    fail_io_check();
    asm volatile("");
  }
}

// The screen stream, and the end of the process: the screen stream is
// written out, then the process ends with this code.
TextStream& screen_stream();
void start_screen_stream();
[[noreturn]] void halt(int code);

// The runtime error line for a code and an offset into the program image.
std::string runtime_error_line(std::uint16_t code, std::uintptr_t offset);

}  // namespace marquil::rt
