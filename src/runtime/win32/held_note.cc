#include "runtime/held_note.h"

#include <windows.h>

#include <mutex>
#include <string>

#include "runtime/win32/system_console.h"

namespace marquil::rt {

namespace {

// The control handler may write it from a thread of its own.
std::mutex held;
std::string note;

}  // namespace

void hold_note(std::string_view line) {
  std::lock_guard<std::mutex> lock(held);
  note.assign(line.substr(0, held_note_size));
}

void write_held_note() {
  std::string line;
  {
    std::lock_guard<std::mutex> lock(held);
    line.swap(note);
  }
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (!line.empty() && err != nullptr && err != INVALID_HANDLE_VALUE) write_all(err, line.data(), line.size());
}

}  // namespace marquil::rt
