/*
 * Turns a code address into source text. frames runs addr2line as a child and splits its output
 * into lines; source_site walks them, innermost frame first, until one names the wanted file, then
 * reads that file from disk. The sources must therefore still lie at the paths in the debug
 * information.
 */
#include "support/source_site.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/child.h"

namespace marquil::test {

namespace {

// "FILE:LINE" for each frame, inlined callers after the code they hold.
std::vector<std::string> frames(const std::string& program, std::uintptr_t address) {
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(address));
  RunOptions o;
  o.args = {"-i", "-e", program, hex};
  RunResult r = run_child("/usr/bin/addr2line", o);
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace

std::string own_program() {
  char self[4096];
  // readlink adds no NUL, so the length comes from its result; a failure gives an empty string.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
  return n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
}

SourceSite source_site(const std::string& program, std::uintptr_t address, std::string_view file, int before) {
  SourceSite site;
  for (const std::string& f : frames(program, address)) {
    auto colon = f.rfind(':');
    if (colon == std::string::npos || !f.substr(0, colon).ends_with(file)) continue;
    const int number = std::stoi(f.substr(colon + 1));
    std::ifstream source(f.substr(0, colon));
    std::string l;
    for (int i = 1; i <= number && std::getline(source, l); ++i) {
      if (i == number)
        site.line = l;
      else if (i >= number - before)
        site.before += l + "\n";
    }
    break;
  }
  return site;
}

}  // namespace marquil::test
