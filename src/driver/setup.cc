#include "driver/setup.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "driver/command_line.h"
#include "driver/report.h"
#include "driver/state.h"
#include "driver/usage.h"
#include "runtime/platform.h"
#include "runtime/random.h"
#include "runtime/text_to_number.h"
#include "ticker/ticker.h"
#include "title/drop.h"
#include "title/standard.h"

namespace marquil {

namespace {

void seed_random() {
  rt::TimeOfDay t = rt::platform().time_of_day();
  auto low = static_cast<std::uint32_t>(t.hour * 256 + t.minute);
  auto high = static_cast<std::uint32_t>(t.second * 256 + t.hundredths);
  rt::random_seed = high << 16 | low;
}

// A command line of one word or none: the usage screen, unless the word is
// what GNU users and tools ask a program for its help or its version.
[[noreturn]] void show_usage_or_version() {
  std::string_view only = command_word(1);
  if (command_word_count() == 1) {
    if (only == "--help" || only == "-h") show_usage(0);
    if (only == "--version" || only == "-V") show_version();
  }
  show_usage(1);
}

void echo_command_string() {
  if (state.console_stream.mode != rt::Mode::writing) return;  // report 1 was given
  rt::write_text(state.console_stream, state.command_string);
  rt::write_line_end(state.console_stream);
  rt::io_check();
}

bool contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

void open_input() {
  rt::assign(state.input_stream, command_word(1));
  rt::reset(state.input_stream);
  state.saved_io_result = static_cast<std::uint8_t>(rt::io_result());
  if (state.saved_io_result != 0) report_failure(ReportKind::input);
  rt::set_buffer(state.input_stream, state.input_buffer, sizeof state.input_buffer);
  rt::io_check();
}

void open_output() {
  if (!open_for_writing(state.output_stream, command_word(2))) report_failure(ReportKind::output);
  rt::set_buffer(state.output_stream, state.output_buffer, sizeof state.output_buffer);
  rt::io_check();
}

void write_opening_sequence() {
  rt::write_text(state.output_stream, "\x1b[0m\x1b[2J");
  rt::end_write(state.output_stream);
  rt::io_check();
}

constexpr std::string_view blank_bar = "                                        ";
static_assert(blank_bar.size() == bar_width);

constexpr std::string_view closing_sequence = "\x1b[0m\x1b[25;80H";

// Room on the disk for the whole stream, asked for before its first block
// is written: what the output stream holds so far (the opening sequence and
// the title), one step for every two bytes of the input, and the closing
// sequence. Only a disk file fed from a regular file, whose size is known,
// asks. A byte 26, a key or a failure that ends the run sooner leaves room
// unused, which the close or the end of the process gives back.
void reserve_output_room() {
  const rt::TextStream& out = state.output_stream;
  if (out.device || out.mode != rt::Mode::writing || rt::pending_io_result != 0) return;
  std::optional<std::uint64_t> left = rt::platform().regular_file_left(state.input_stream.handle);
  if (!left) return;
  const std::uint64_t input = *left + rt::input_held(state.input_stream).size();
  const std::uint64_t steps = input / 2 + input % 2;
  const std::uint64_t fixed = rt::output_held(out) + closing_sequence.size();
  const std::uint64_t step = step_size();
  if (steps > (std::numeric_limits<std::uint64_t>::max() - fixed) / step) return;  // room on no disk
  rt::platform().reserve(out.handle, fixed + steps * step);
}

}  // namespace

bool open_for_writing(rt::TextStream& stream, std::string_view name) {
  rt::assign(stream, name);
  rt::rewrite(stream);
  state.saved_io_result = static_cast<std::uint8_t>(rt::io_result());
  return state.saved_io_result == 0;
}

void upcase_string(String255& s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 32);
}

std::int16_t pacing_count(std::string_view word) {
  rt::NumberResult r = rt::text_to_number(word);
  if (r.error_position != 0) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(r.value) & 0xFFFF));
}

void set_up() {
  load_command_line();
  seed_random();
  // Before the console stream opens, so that nothing is written; too few
  // words still get the usage screen, which opens no file.
  if (command_word_count() > 1) refuse_split_arguments();
  if (!open_for_writing(state.console_stream, "")) report_failure(ReportKind::console);
  if (command_word_count() <= 1) show_usage_or_version();

  build_command_string();
  echo_command_string();
  upcase_string(state.command_string);
  state.fancy_mode = contains(state.command_string, "/F");
  state.drop_mode = contains(state.command_string, "/D");
  state.delay = pacing_count(command_word(3));

  open_input();
  open_output();
  rt::platform().clear_screen();
  write_opening_sequence();
  if (state.drop_mode)
    draw_title_drop();
  else
    draw_title_standard();
  reserve_output_room();
  state.bar.assign(blank_bar);
}

void finish() {
  rt::write_text(state.output_stream, closing_sequence);
  rt::end_write(state.output_stream);
  rt::io_check();
  rt::close(state.input_stream);
  rt::io_check();
  rt::close(state.output_stream);
  rt::io_check();
}

}  // namespace marquil
