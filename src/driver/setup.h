// Set-up from the command line, and the closing step.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/short_string.h"
#include "runtime/text_stream.h"

namespace marquil {

// Turns the command line into the program's state, opens the three streams
// and draws the title. Returns only when the ticker can start; the usage
// screen and reports 2 and 3 end the process from inside it.
void set_up();
// The closing sequence, then the input and output streams are closed.
void finish();

// Opens the stream for writing on the name and keeps the I/O result in the
// saved I/O result. True when it opened. Writes nothing, never stops the run.
bool open_for_writing(rt::TextStream& stream, std::string_view name);
// a to z become A to Z; every other byte stays.
void upcase_string(String255& s);
// The delay that a pacing word spells: 0 when it spells no number.
std::int16_t pacing_count(std::string_view word);

}  // namespace marquil
