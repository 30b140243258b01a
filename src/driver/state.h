// The program's state: one global object, owned by the driver, alive for
// the whole run. The title drawings and the ticker read and write it
// directly, as the driver does, because the program is by design a few
// routines over one shared state rather than modules that pass it around.
#pragma once

#include <cstdint>

#include "driver/command_line.h"
#include "runtime/short_string.h"
#include "runtime/text_stream.h"

namespace marquil {

inline constexpr std::size_t input_buffer_size = 16384;
inline constexpr std::size_t output_buffer_size = 32768;
inline constexpr std::size_t bar_width = 40;

struct ProgramState {
  rt::TextStream console_stream;  // standard output: echo and reports 2 and 3
  rt::TextStream input_stream;    // INFILE, read by the ticker
  rt::TextStream output_stream;   // OUTFILE, the whole ANSI stream
  char input_buffer[input_buffer_size] = {};
  char output_buffer[output_buffer_size] = {};

  CommandLine command_line;
  String255 command_string;
  bool fancy_mode = false;
  bool drop_mode = false;
  std::int16_t delay = 0;
  ShortString<bar_width> bar;
  std::uint8_t saved_io_result = 0;
  char ticker_chars[2] = {};
};

extern ProgramState state;

// Back to the state at process start, made anew, together with the stream
// layer's pending result. For tests that run the program's routines more
// than once in one process.
void reset_program_state();

}  // namespace marquil
