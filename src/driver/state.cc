#include "driver/state.h"

namespace marquil {

rt::TextStream console_stream;
rt::TextStream input_stream;
rt::TextStream output_stream;
char input_buffer[input_buffer_size];
char output_buffer[output_buffer_size];

String255 command_string;
bool fancy_mode = false;
bool drop_mode = false;
std::int16_t delay = 0;
ShortString<bar_width> bar;
std::uint8_t saved_io_result = 0;
char ticker_chars[2] = {};

void reset_program_state() {
  for (rt::TextStream* s : {&console_stream, &input_stream, &output_stream}) rt::assign(*s, "");
  command_string.clear();
  fancy_mode = drop_mode = false;
  delay = 0;
  bar.clear();
  saved_io_result = 0;
  ticker_chars[0] = ticker_chars[1] = 0;
  rt::pending_io_result = 0;
}

}  // namespace marquil
