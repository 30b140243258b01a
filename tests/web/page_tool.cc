// The browser tests' helper: what libvterm makes of a stream, for the web
// page's terminal to be compared with, and the bytes the terminal gets,
// made apart from the page writer.
//
//   page_tool cells IN [--size=CxR] [--encoding=cp437|utf8] [--screen=pc]
//       libvterm's screen after the stream, as JSON: the cursor and every
//       row, each cell [text, foreground, background, bold, underline,
//       blink, inverse], a colour "default", an index or "#rrggbb". With
//       --screen=pc, through the PC's screen at that size, in the encoding
//       given or the one auto chooses for a recording.
//   page_tool terminal IN [OPTION]...
//       the bytes the terminal gets, with the same options, on standard
//       output.
//   page_tool glyphs
//       the character each code page 437 byte shows, as a JSON array.
//   page_tool picture IN --size=CxR [--canvas=1] [--spacing=8|9]
//           [--aspect=dos|square] [--font=NAME] [--encoding=cp437|utf8]
//           [--blink=hidden]
//       the PC's screen after the stream, painted as pictures are: "W H\n"
//       and then W by H bytes, each pixel's colour (0 to 15). Without
//       --encoding, in the one auto chooses for a recording, as a page
//       made without -e has it.
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "player/options.h"
#include "player/record/cast.h"
#include "player/record/json.h"
#include "player/record/painter.h"
#include "player/screen/glyphs.h"
#include "player/screen/grid_view.h"
#include "player/screen/pc_screen.h"
#include "player/screen/screen_setup.h"
#include "player/source/convert.h"
#include "player/source/encoding.h"
#include "runtime/cp437.h"

namespace {

using namespace marquil;

struct Args {
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
};

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "page_tool: " << why << "\n";
  std::exit(2);
}

Args parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string w = argv[i];
    if (w.rfind("--", 0) == 0 && w.find('=') != std::string::npos) {
      a.options[w.substr(2, w.find('=') - 2)] = w.substr(w.find('=') + 1);
    } else {
      a.words.push_back(w);
    }
  }
  return a;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) fail("cannot read " + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

player::Encoding encoding_of(const Args& a, player::Encoding otherwise = player::Encoding::cp437) {
  auto e = a.options.find("encoding");
  if (e == a.options.end()) return otherwise;
  if (e->second == "cp437") return player::Encoding::cp437;
  if (e->second == "utf8") return player::Encoding::utf8;
  fail("--encoding=cp437|utf8");
}

player::Size size_of(const Args& a) {
  auto s = a.options.find("size");
  if (s == a.options.end()) return {80, 25};
  std::optional<player::Size> size = player::parse_size(s->second);
  if (!size) fail("--size=COLSxROWS");
  return *size;
}

// The encoding given, or the one auto chooses for a recording of `line`.
player::Encoding recording_encoding(const std::string& line, player::Encoding encoding) {
  player::EncodingScan scan;
  scan.feed(line);
  scan.finish();
  return player::choose_encoding(encoding, true, scan);
}

// What the terminal gets for the whole stream through the PC's screen, at
// its size, in the encoding given or the one auto chooses for a recording:
// as the page has it, but in one go and without the page writer.
std::string through_screen(const std::string& line, player::Size size, player::Encoding encoding) {
  player::ScreenSettings settings;
  settings.columns = settings.view_columns = size.columns;
  settings.rows = settings.view_rows = size.rows;
  settings.text = player::screen_text(recording_encoding(line, encoding), true);
  player::PcScreen screen(settings);
  std::string out;
  screen.open(out);
  for (std::string_view rest = line; !rest.empty();) rest.remove_prefix(screen.convert(rest, out).used);
  screen.end_file(out);
  screen.settle(out);
  return out;
}

// What the terminal gets for the whole stream, through the PC's screen with
// --screen=pc.
std::string terminal_bytes(const Args& a, const std::string& line);

// What the terminal gets for the whole stream.
std::string converted(const std::string& line, player::Encoding encoding) {
  player::Converter converter(encoding, true);
  std::string out(player::Converter::room(line.size()), '\0');
  std::size_t n = converter.convert(line, out.data());
  n += converter.finish(out.data() + n);
  out.resize(n);
  return out;
}

std::string terminal_bytes(const Args& a, const std::string& line) {
  if (a.options.count("screen")) return through_screen(line, size_of(a), encoding_of(a, player::Encoding::automatic));
  return converted(line, encoding_of(a));
}

std::string colour(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return "\"default\"";
  if (VTERM_COLOR_IS_INDEXED(&c)) return std::to_string(c.indexed.idx);
  char rgb[16];
  std::snprintf(rgb, sizeof rgb, "\"#%02x%02x%02x\"", c.rgb.red, c.rgb.green, c.rgb.blue);
  return rgb;
}

int show_cells(const Args& a) {
  if (a.words.size() != 2) fail("cells IN");
  const player::Size size = size_of(a);
  const int rows = static_cast<int>(size.rows), cols = static_cast<int>(size.columns);
  const std::string stream = terminal_bytes(a, read_file(a.words[1]));
  VTerm* vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, stream.data(), stream.size());

  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
  std::string json = "{\"cursor\": [" + std::to_string(cursor.row) + ", " + std::to_string(cursor.col) + "],\n";
  json += "\"rows\": [\n";
  for (int row = 0; row < rows; ++row) {
    json += row == 0 ? "[" : ",\n[";
    for (int col = 0; col < cols; ++col) {
      VTermScreenCell c;
      vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
      // libvterm's colours as the terminal's state holds them, not as
      // shown: an index stays an index.
      std::string text;
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) rt::append_utf8(c.chars[i], text);
      if (text.empty()) text = " ";
      if (col > 0) json += ", ";
      json += '[';
      player::append_json_string(text, json);
      json += ", " + colour(c.fg) + ", " + colour(c.bg) + ", " + (c.attrs.bold ? "true" : "false") + ", " +
              (c.attrs.underline ? "true" : "false") + ", " + (c.attrs.blink ? "true" : "false") + ", " +
              (c.attrs.reverse ? "true" : "false") + ']';
    }
    json += ']';
  }
  json += "]}\n";
  vterm_free(vt);
  std::cout << json;
  return 0;
}

int show_glyphs() {
  std::string json = "[";
  for (unsigned b = 0; b < 256; ++b) {
    std::string text;
    rt::append_utf8(player::glyphs().character[b], text);
    if (b > 0) json += ", ";
    player::append_json_string(text, json);
  }
  std::cout << json << "]\n";
  return 0;
}

int show_picture(const Args& a) {
  if (a.words.size() != 2) fail("picture IN --size=CxR");
  const player::Size size = size_of(a);
  auto option = [&a](const std::string& name, const std::string& otherwise) {
    auto o = a.options.find(name);
    return o == a.options.end() ? otherwise : o->second;
  };
  const std::string line = read_file(a.words[1]);
  player::GridScreen screen(
      size.columns, size.rows, option("canvas", "0") == "1",
      player::screen_text(recording_encoding(line, encoding_of(a, player::Encoding::automatic)), true));
  screen.feed(line);
  screen.end_file();
  player::PictureSettings settings;
  settings.letter_spacing = option("spacing", "8") == "9" ? 9 : 8;
  settings.aspect = option("aspect", "square") == "dos" ? player::Aspect::dos : player::Aspect::square;
  if (auto font = player::font_named(option("font", "IBM VGA"))) settings.font = *font;
  const player::Painter painter(settings);
  const player::Grid& grid = screen.grid();
  const unsigned width = painter.width(grid.columns()), height = painter.height(grid.rows());
  std::string pixels(std::size_t{width} * height, '\0');
  painter.paint(grid, {0, 0, grid.columns(), grid.rows()}, option("blink", "shown") != "hidden",
                reinterpret_cast<std::uint8_t*>(pixels.data()), width);
  std::cout << width << ' ' << height << '\n' << pixels;
  return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Args a = parse(argc, argv);
  if (!a.words.empty() && a.words[0] == "cells") return show_cells(a);
  if (!a.words.empty() && a.words[0] == "glyphs") return show_glyphs();
  if (!a.words.empty() && a.words[0] == "picture") return show_picture(a);
  if (a.words.size() == 2 && a.words[0] == "terminal") {
    std::cout << terminal_bytes(a, read_file(a.words[1]));
    return std::cout ? 0 : 1;
  }
  fail("cells IN [OPTION]... | terminal IN [OPTION]... | glyphs | picture IN [OPTION]...");
}
