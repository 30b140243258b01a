#include "driver/command_line.h"

#include "driver/state.h"
#include "runtime/platform.h"
#include "runtime/words.h"

namespace marquil {

void load_command_line() {
  state.command_line.typed = rt::platform().command_line();
  state.command_line.own_path = rt::platform().program_path();
}

std::string_view command_word(std::size_t n) {
  if (n == 0) return state.command_line.own_path;
  return rt::word(state.command_line.typed, n);
}

std::size_t command_word_count() { return rt::word_count(state.command_line.typed); }

// In one pass over the line; once the string is full, the words left change
// nothing.
void build_command_string() {
  String255& s = state.command_string;
  s.clear();
  s.append(command_word(0));
  s.append(' ');
  rt::for_each_word(state.command_line.typed, [&](std::string_view word) {
    s.append(word);
    s.append(' ');
    return s.size() < s.capacity();
  });
}

}  // namespace marquil
