// What Windows tells a program of how it was started, as UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marquil::rt {

// The arguments of a command line after the program's own name, split as
// Windows' C runtimes split them: at spaces and tabs outside double quotes.
std::vector<std::string> command_arguments(std::wstring_view command_line);

// The full path of the program's own .exe; empty when Windows gives none.
std::string own_program_path();

// The program's arguments as UTF-8, in the shape main() takes them: its
// name, then the arguments of its command line. The C runtime's own argv
// holds them in the system's ANSI code page, which cannot hold every name.
class Utf8Arguments {
 public:
  explicit Utf8Arguments(const char* name);
  Utf8Arguments(const Utf8Arguments&) = delete;
  Utf8Arguments& operator=(const Utf8Arguments&) = delete;

  int argc() const { return static_cast<int>(words_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;  // one for each word, then a null
};

}  // namespace marquil::rt
