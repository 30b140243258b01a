// Lines for standard error that wait for the end of the process. A
// program that clears the terminal as it starts would wipe out a note
// written then; written at the end, it stands just above the shell's
// prompt. Each system's layer has its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace marquil::rt {

inline constexpr std::size_t held_note_size = 512;

// Holds the line after any held before, as much of it as there is room for
// in held_note_size bytes; an empty one adds nothing.
void hold_note(std::string_view line);
// Writes the lines held, and holds nothing after. Safe in a signal handler.
void write_held_note();

}  // namespace marquil::rt
