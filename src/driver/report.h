// The three failure reports of set-up, and the texts that explain an I/O
// result.
#pragma once

#include <cstdint>
#include <string_view>

namespace marquil {

// The stream whose opening failed. The numbers are the kinds' own.
enum class ReportKind : std::uint8_t {
  console = 1,  // written to the screen stream, and the run goes on
  input = 2,    // ends the process with exit code 1
  output = 3,   // ends the process with exit code 1
};

// The report for the kind; any other value does nothing.
void report_failure(ReportKind kind);

// The text for an I/O result; empty for a code with no text.
std::string_view io_result_text(std::uint16_t code);

}  // namespace marquil
