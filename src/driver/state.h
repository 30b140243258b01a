// The program's state: global, owned by the driver, alive for the whole run.
#pragma once

#include <cstdint>

#include "runtime/short_string.h"
#include "runtime/text_stream.h"

namespace marquil {

inline constexpr std::size_t input_buffer_size = 16384;
inline constexpr std::size_t output_buffer_size = 32768;
inline constexpr std::size_t bar_width = 40;

extern rt::TextStream console_stream;  // standard output: echo and reports 2 and 3
extern rt::TextStream input_stream;    // INFILE, read by the ticker
extern rt::TextStream output_stream;   // OUTFILE, the whole ANSI stream
extern char input_buffer[input_buffer_size];
extern char output_buffer[output_buffer_size];

extern String255 command_string;
extern bool fancy_mode;
extern bool drop_mode;
extern std::int16_t delay;
extern ShortString<bar_width> bar;
extern std::uint8_t saved_io_result;
extern char ticker_chars[2];

// Back to the state at process start. For tests that run the program's
// routines more than once in one process.
void reset_program_state();

}  // namespace marquil
