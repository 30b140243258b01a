// The three failure reports of set-up, and the texts that explain an I/O
// result.
#pragma once

#include <cstdint>
#include <string_view>

namespace marquil {

// Kind 1: the console stream did not open; written to the screen stream,
// and the run goes on. Kind 2: the input stream; kind 3: the output stream.
// Both end the process with exit code 1. Any other kind does nothing.
void report_failure(std::uint8_t kind);

// The text for an I/O result; empty for a code with no text.
std::string_view io_result_text(std::uint16_t code);

}  // namespace marquil
