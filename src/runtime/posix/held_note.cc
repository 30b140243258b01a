/*
 * Gathers notes in a fixed buffer, which a signal handler can write to standard error without
 * allocating.
 */
#include "runtime/held_note.h"

#include <csignal>

#include "runtime/posix/descriptor.h"

namespace marquil::rt {

namespace {

char note[held_note_size];
volatile sig_atomic_t note_length = 0;

}  // namespace

void hold_note(std::string_view line) {
  const auto held = static_cast<std::size_t>(note_length);
  // Text that no longer fits is cut off.
  const std::size_t n = line.size() < held_note_size - held ? line.size() : held_note_size - held;
  line.copy(note + held, n);
  note_length = static_cast<sig_atomic_t>(held + n);
}

void write_held_note() {
  auto n = static_cast<std::size_t>(note_length);
  // Cleared first, so that a signal handler interrupting the write does not repeat the note.
  note_length = 0;
  if (n != 0) write_all(2, note, n);
}

}  // namespace marquil::rt
