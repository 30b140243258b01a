/*
 * Keeps the typed line whole in the shared state and finds words in it on demand, so word numbers
 * are those of the splitter. load_command_line must run before the word functions and
 * build_command_string, which read only that state. refuse_split_arguments goes back to the
 * platform instead, since the typed line no longer shows where one argument ended and the next
 * began.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <string>
#include <vector>

#include "driver/state.h"
#include "runtime/platform.h"
#include "runtime/safe_text.h"
#include "runtime/text_stream.h"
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

std::string split_argument_message(std::size_t n, std::string_view argument) {
  const std::string program = MARQUIL_PROGRAM;
  // Built by appends: GCC 12 takes a literal + string here for an
  // overlapping copy (-Wrestrict) in an optimised build.
  std::string shown(1, '"');
  // A raw line end in the argument would break the one-line message, so control bytes are escaped
  // before the quotes go on.
  shown += rt::escape_controls(argument);
  shown += '"';
  std::string line = program + ": " + shown +
                     ": a space, a tab or a line end splits an argument into other words, so nothing was opened; ";
  if (n == 1) return line + "give such a file as standard input: " + program + " - OUTFILE < " + shown;
  if (n == 2)
    return line + "write under a name without one, then rename: " + program + " INFILE out.tmp && mv out.tmp " + shown;
  return line + "the delay and the options never need one";
}

void refuse_split_arguments() {
  const std::vector<std::string>& args = rt::platform().arguments();
  auto split = std::find_if(args.begin(), args.end(),
                            [](const std::string& a) { return std::any_of(a.begin(), a.end(), rt::separates_words); });
  // An empty argument holds no separator and passes.
  if (split == args.end()) return;
  // Arguments count from 1 like words: a split found at index 1 gives n = 2, the output file, and
  // so the advice to rename.
  const auto n = static_cast<std::size_t>(split - args.begin()) + 1;
  rt::platform().write_standard_error(split_argument_message(n, *split) + "\n");
  rt::halt(1);
}

}  // namespace marquil
