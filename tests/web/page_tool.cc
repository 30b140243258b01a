// The browser tests' helper: makes a web page from a file with the page
// writer, and shows what libvterm makes of the same stream, for the page's
// terminal to be compared with.
//
//   page_tool page OUT.html IN [--title=T] [--baud=N] [--loop] [--size=CxR]
//                              [--encoding=cp437|utf8] [--speed=AT:BAUD]...
//                              [--terminal=FILE]
//       --speed: from byte AT of IN on, the line runs at BAUD ("page": at
//       the page's chosen speed). --terminal: the bytes the terminal gets.
//   page_tool cells IN [--size=CxR] [--encoding=...]
//       libvterm's screen after the stream, as JSON: the cursor and every
//       row, each cell [text, foreground, background, bold, underline,
//       blink, inverse], a colour "default", an index or "#rrggbb".
//   page_tool terminal IN [--encoding=...]
//       the bytes the terminal gets, on standard output.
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

#include "player/cast.h"
#include "player/convert.h"
#include "player/options.h"
#include "player/web_page.h"
#include "runtime/cp437.h"

namespace {

using namespace marquil;

class FileOutput final : public rt::ByteOutput {
 public:
  explicit FileOutput(const std::string& name) : file_(name, std::ios::binary) {}
  int write(std::string_view bytes) override {
    file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file_ ? 0 : EIO;
  }

 private:
  std::ofstream file_;
};

struct Args {
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
  std::vector<std::pair<std::uint64_t, std::optional<std::uint32_t>>> speeds;
  bool loop = false;
};

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "page_tool: " << why << "\n";
  std::exit(2);
}

Args parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string w = argv[i];
    if (w == "--loop") {
      a.loop = true;
    } else if (w.rfind("--speed=", 0) == 0) {
      std::string v = w.substr(8);
      std::size_t colon = v.find(':');
      if (colon == std::string::npos) fail("--speed=AT:BAUD");
      std::optional<std::uint32_t> baud;
      if (v.substr(colon + 1) != "page") baud = static_cast<std::uint32_t>(std::stoul(v.substr(colon + 1)));
      a.speeds.emplace_back(std::stoull(v.substr(0, colon)), baud);
    } else if (w.rfind("--", 0) == 0 && w.find('=') != std::string::npos) {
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

player::Encoding encoding_of(const Args& a) {
  auto e = a.options.find("encoding");
  if (e == a.options.end() || e->second == "cp437") return player::Encoding::cp437;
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

// What the terminal gets for the whole stream.
std::string converted(const std::string& line, player::Encoding encoding) {
  player::Converter converter(encoding, true);
  std::string out(player::Converter::room(line.size()), '\0');
  std::size_t n = converter.convert(line, out.data());
  n += converter.finish(out.data() + n);
  out.resize(n);
  return out;
}

int make_page(const Args& a) {
  if (a.words.size() != 3) fail("page OUT.html IN");
  const std::string line = read_file(a.words[2]);
  player::PageHeader header;
  header.width = size_of(a).columns;
  header.height = size_of(a).rows;
  header.loop = a.loop;
  if (auto b = a.options.find("baud"); b != a.options.end()) header.baud = std::stoul(b->second);
  if (auto t = a.options.find("title"); t != a.options.end()) header.title = t->second;

  FileOutput out(a.words[1]);
  player::PageWriter page(out);
  player::Converter converter(encoding_of(a), true);
  int e = page.begin(header);
  std::uint64_t at = 0;
  for (const auto& [from, baud] : a.speeds) {
    if (from < at || from > line.size()) fail("--speed out of order or past the end");
    if (e == 0) e = player::add_converted(page, std::string_view(line).substr(at, from - at), converter);
    page.set_speed(baud);
    at = from;
  }
  if (e == 0) e = player::add_converted(page, std::string_view(line).substr(at), converter);
  if (e == 0) e = player::finish_converted(page, converter);
  if (e == 0) e = page.finish();
  if (e != 0) fail("cannot write " + a.words[1]);
  if (auto t = a.options.find("terminal"); t != a.options.end()) {
    FileOutput terminal(t->second);
    if (terminal.write(converted(line, encoding_of(a))) != 0) fail("cannot write " + t->second);
  }
  return 0;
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
  const std::string stream = converted(read_file(a.words[1]), encoding_of(a));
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

}  // namespace

int main(int argc, char** argv) {
  Args a = parse(argc, argv);
  if (!a.words.empty() && a.words[0] == "page") return make_page(a);
  if (!a.words.empty() && a.words[0] == "cells") return show_cells(a);
  if (a.words.size() == 2 && a.words[0] == "terminal") {
    std::cout << converted(read_file(a.words[1]), encoding_of(a));
    return std::cout ? 0 : 1;
  }
  fail("page OUT.html IN [OPTION]... | cells IN [OPTION]... | terminal IN [OPTION]...");
}
