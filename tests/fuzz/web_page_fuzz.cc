// libFuzzer target: the web page writer. Each input is a title and a
// stream (its first byte is the title's length, its second picks the
// encoding, the view and the size of the pieces the stream comes in).
// Besides the sanitizers' findings it checks what must always hold: with
// the title's, the settings' and the operations' contents cut out, the
// page is the same as one made with neither title nor stream, so nothing
// from outside reached the markup; the title holds no character that
// markup needs unescaped; the operations are well formed, their line is
// the stream's length, and replayed they make the cells of the PC's screen;
// and they are the same bytes with the page's shortcuts off.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "player/record/web_page.h"
#include "player/screen/grid_view.h"
#include "support/page_ops_replay.h"
#include "support/page_parts.h"

namespace {

using namespace marquil::player;

void check(bool ok) {
  if (!ok) std::abort();
}

class StringOutput final : public marquil::rt::ByteOutput {
 public:
  std::string bytes;
  int write(std::string_view b) override {
    bytes += b;
    return 0;
  }
};

Sauce titled(const std::string& title, bool canvas) {
  Sauce s;
  s.title = title;
  s.data_type = 1;
  s.file_type = 1;
  s.info[0] = 40;
  s.info[1] = canvas ? 30 : 0;
  return s;
}

std::string page_for(const std::optional<std::string>& title, std::string_view line, Encoding encoding,
                     std::size_t piece, bool canvas, bool shortcuts = true) {
  StringOutput out;
  PageRecording page(out, 38400, false, std::nullopt, std::nullopt, {}, false);
  page.shortcuts(shortcuts);
  std::optional<Sauce> sauce;
  if (title) sauce = titled(*title, canvas);
  check(page.begin("art.ans", sauce, encoding) == 0);
  for (std::size_t i = 0; i < line.size(); i += piece) check(page.add(line.substr(i, piece)) == 0);
  check(page.end() == 0);
  check(page.finish() == 0);
  return out.bytes;
}

// The text between `open` and the first `close` after it, taken out of
// `page` (and `open` must be there).
std::string cut(std::string& page, std::string_view open, std::string_view close) {
  std::size_t from = page.find(open);
  check(from != std::string::npos);
  from += open.size();
  std::size_t to = page.find(close, from);
  check(to != std::string::npos);
  std::string inside = page.substr(from, to - from);
  page.erase(from, to - from);
  return inside;
}

struct Parts {
  std::string rest, title, settings, file, ops;
};

Parts parts_of(std::string page) {
  Parts p;
  p.title = cut(page, "<title>", "</title>");
  p.settings = cut(page, "id=\"marqplay-settings\">", "</script>");
  p.file = cut(page, "class=\"marqplay-file\">", "</script>");
  p.ops = marquil::test::decode_base64(cut(page, "class=\"marqplay-ops\">", "</script>"));
  p.rest = std::move(page);
  return p;
}

bool same_cells(const Grid& a, const Grid& b) {
  if (a.columns() != b.columns() || a.rows() != b.rows()) return false;
  for (unsigned y = 0; y < a.rows(); ++y) {
    for (unsigned x = 0; x < a.columns(); ++x) {
      if (a.at(y, x).glyph != b.at(y, x).glyph || a.at(y, x).rendition != b.at(y, x).rendition) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t title_size = std::min<std::size_t>(input[0] & 0x3F, size - 2);
  const Encoding encoding = input[1] & 1 ? Encoding::utf8 : Encoding::cp437;
  const bool canvas = (input[1] & 2) != 0;
  const std::size_t piece = 1 + (static_cast<unsigned char>(input[1]) >> 2) % 37;
  const std::string title(input.substr(2, title_size));
  const std::string_view line = input.substr(2 + title_size);

  static const Parts blank = parts_of(page_for(std::string(), "", Encoding::cp437, 1, false));
  const Parts p = parts_of(page_for(title, line, encoding, piece, canvas));
  check(p.rest == blank.rest);
  check(p.ops == parts_of(page_for(title, line, encoding, piece, canvas, false)).ops);

  for (std::size_t i = 0; i < p.title.size(); ++i) {
    check(p.title[i] != '<' && p.title[i] != '>' && p.title[i] != '"' && p.title[i] != '\'');
    if (p.title[i] == '&') {
      std::string_view from = std::string_view(p.title).substr(i);
      check(from.starts_with("&amp;") || from.starts_with("&lt;") || from.starts_with("&gt;") ||
            from.starts_with("&quot;") || from.starts_with("&#39;"));
    }
  }
  check(p.settings.find_first_of("<>&") == std::string::npos);
  check(p.file.find_first_of("<>&") == std::string::npos);

  // A page's canvas grows from one row, and to the screen's 25 rows where
  // lines are inserted above what it holds.
  const unsigned rows = canvas ? 1 : 25;
  const marquil::test::Replayed r = marquil::test::replay(p.ops, 40, rows);
  check(r.well_formed);
  check(r.length == line.size());
  GridScreen screen(40, rows, canvas, encoding == Encoding::utf8 ? ScreenText::utf8 : ScreenText::cp437, 25);
  screen.feed(line);
  screen.end_file();
  check(same_cells(r.grid, screen.grid()));
  return 0;
}
