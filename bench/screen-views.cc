// The PC's screen drawn by one view alone, for bench/marqplay.sh: a file
// through the parser and the PC into the terminal view (the bytes a
// terminal gets, thrown away) or into the grid view (the cells), in pieces
// of 64 KiB, as marqplay reads it.
//
//   screen-views terminal|grid FILE
//
// The screen is 80 by 25, code page 437 text, the terminal's colours.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "player/screen/grid_view.h"
#include "player/screen/pc_screen.h"

namespace {

using namespace marquil::player;

// Calls `use` with each piece of the file; false when it cannot be read.
template <class Use>
bool pieces(const char* name, Use use) {
  std::FILE* f = std::fopen(name, "rb");
  if (f == nullptr) return false;
  static char buffer[64 * 1024];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) use(std::string_view(buffer, n));
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "terminal") != 0 && std::strcmp(argv[1], "grid") != 0)) {
    std::fprintf(stderr, "usage: screen-views terminal|grid FILE\n");
    return 2;
  }
  bool ok;
  std::size_t kept = 0;  // so that nothing is optimised away
  if (std::strcmp(argv[1], "terminal") == 0) {
    PcScreen screen{ScreenSettings{}};
    std::string out;
    screen.open(out);
    ok = pieces(argv[2], [&](std::string_view piece) {
      while (!piece.empty()) piece.remove_prefix(screen.convert(piece, out).used);
      kept += out.size();
      out.clear();
    });
    screen.close(out);
  } else {
    GridScreen cells(80, 25);
    ok = pieces(argv[2], [&](std::string_view piece) { cells.feed(piece); });
    kept = cells.grid().at(0, 0).character;
  }
  if (!ok) {
    std::perror(argv[2]);
    return 1;
  }
  std::printf("%zu\n", kept);
  return 0;
}
