// The command line: the words typed after the program's path, as the system
// gives them, split at every byte up to 32 with no quoting; word 0 is the
// program's own path. The command string is made from them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marquil {

// Part of the program's state (state.h).
struct CommandLine {
  std::string typed;     // the words after the program's path
  std::string own_path;  // word 0: at most 255 bytes, or empty
};

// Takes the command line and the program's path from the platform.
void load_command_line();

// Word n as typed, counted from 1; word 0 is the program's path, and past
// the count a word is empty.
std::string_view command_word(std::size_t n);
std::size_t command_word_count();

// The command string: word 0 and every word after it, each followed by a
// space, cut at 255 bytes.
void build_command_string();

// An argument that holds a byte up to 32 (a space, a tab, a line end) is
// split there into two words or more, which then name other files than the
// one meant: one that is read in its place, another that is written over.
// So when one does, this ends the process with exit code 1 after a line on
// standard error, before anything is opened or written. Otherwise it
// returns, having done nothing.
void refuse_split_arguments();
// That line for argument n (counted from 1), without its line end: the
// argument, shown safely, and the way around it.
std::string split_argument_message(std::size_t n, std::string_view argument);

}  // namespace marquil
