#include "runtime/win32/command_line.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "runtime/win32/wide.h"

namespace marquil::rt {

std::vector<std::string> command_arguments(std::wstring_view command_line) {
  std::vector<std::string> words;
  // An empty line would be read as the program's name alone.
  if (command_line.empty()) return words;
  std::wstring line(command_line);
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(line.c_str(), &count);
  if (argv == nullptr) return words;
  for (int i = 1; i < count; ++i) words.push_back(utf16_to_utf8(argv[i]));
  LocalFree(argv);
  return words;
}

std::string own_program_path() {
  // Long paths (past MAX_PATH) need the room.
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return {};
  path.resize(n);
  return utf16_to_utf8(path);
}

Utf8Arguments::Utf8Arguments(const char* name) : words_(command_arguments(GetCommandLineW())) {
  words_.insert(words_.begin(), name);
  for (std::string& w : words_) pointers_.push_back(w.data());
  pointers_.push_back(nullptr);
}

}  // namespace marquil::rt
