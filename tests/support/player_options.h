// marqplay's options from the words of a command line, as its main() gets
// them (the program's name is added first).
#pragma once

#include <string>
#include <vector>

#include "player/options.h"

namespace marquil::test {

inline player::ParsedOptions parse_player_options(std::vector<std::string> words) {
  words.insert(words.begin(), "marqplay");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return player::parse_options(static_cast<int>(words.size()), argv.data());
}

}  // namespace marquil::test
