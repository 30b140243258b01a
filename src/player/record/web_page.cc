/*
 * Writes a web page that holds the art as timed screen operations. PageWriter copies the template
 * up to its "files" marker, adds the scripts of each input, and ends with the rest of the
 * template. PageRecording parses the bytes and stamps operations with their place on the line,
 * while PageView records the screen's changes and passes them on to a mirror. The writer's calls
 * must run begin(), then begin_file(), flush() and end_file() for each input, then finish().
 */
#include "player/record/web_page.h"

#include <algorithm>

#include "player/record/cast.h"
#include "player/record/json.h"
#include "player/record/pc_font.h"
#include "player/record/web_assets.h"
#include "player/screen/screen_setup.h"
#include "player/source/convert.h"

namespace marquil::player {

namespace {

constexpr std::size_t flush_at = 64 * 1024;
constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// Copies the template from `at` on into `out`, up to the marker named
// `stop` (and `at` past it) or to its end. Every other marker on the way,
// "@@" NAME "@@", is replaced with what `fill` appends for its name.
template <typename Fill>
void copy_template(std::size_t& at, std::string_view stop, std::string& out, Fill fill) {
  const std::string_view page = web_assets::page_html;
  while (at < page.size()) {
    std::size_t open = page.find("@@", at);
    std::size_t close = open == std::string_view::npos ? open : page.find("@@", open + 2);
    // A "@@" with no partner is no marker: it is copied as it stands, with the rest of the page.
    if (close == std::string_view::npos) {
      out += page.substr(at);
      at = page.size();
      return;
    }
    out += page.substr(at, open - at);
    std::string_view name = page.substr(open + 2, close - open - 2);
    // Moved on before the test for `stop`, so that the next call starts after that marker and not
    // on it.
    at = close + 2;
    if (name == stop) return;
    fill(name, out);
  }
}

}  // namespace

void append_html_text(std::string_view utf8, std::string& out) {
  for (char c : to_utf8(utf8, Encoding::utf8)) {
    auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // b is unsigned so that bytes from 0x80 up, the parts of longer UTF-8 characters, pass
        // through and don't count as below 0x20. Tabs and line ends are replaced too.
        if (b < 0x20 || b == 0x7F) {
          out += replacement;
        } else {
          out += c;
        }
    }
  }
}

void append_script_string(std::string_view utf8, std::string& out) {
  std::string json;
  append_json_string(to_utf8(utf8, Encoding::utf8), json);
  for (char c : json) {
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
}

// Packs runs of equal rows. A 0 followed by n below 0x80 stands for n blank rows; a 0 followed by
// 0x80 or more repeats the row before it, as many more times as the low 7 bits say. So 00 00 18 18
// 18 18 3C becomes 00 02, 18 00 83, 3C. Runs stop at 127 so that the count never reaches the high
// bit, which tells the two cases apart.
std::string pack_rows(const std::uint8_t* rows, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size;) {
    const std::uint8_t row = rows[i];
    std::size_t run = 1;
    while (run < 127 && i + run < size && rows[i + run] == row) ++run;
    if (row == 0) {
      out += '\0';
      out += static_cast<char>(run);
    } else if (run >= 3) {
      // Takes three bytes whatever the run's length, so a pair is shorter written out.
      out += static_cast<char>(row);
      out += '\0';
      out += static_cast<char>(0x80 | (run - 1));
    } else {
      out += static_cast<char>(row);
      // Only one row was written; the second of a pair is looked at afresh in the next pass.
      run = 1;
    }
    i += run;
  }
  return out;
}

namespace {

// A font's name in the page, from names of the program's own: "vga-8".
std::string font_key(const PictureSettings& p) {
  std::string name(pc_font(p.font).name);
  std::string key;
  // Keeps just lower-case letters and digits, so the key needs no escaping in an id or in JSON:
  // "IBM VGA50" in 9-pixel cells gives "ibmvga50-9".
  for (char c : name) {
    if (c >= 'A' && c <= 'Z')
      key += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      key += c;
  }
  return key + '-' + std::to_string(p.letter_spacing);
}

// Starts with a comma, so the object must already hold a field; begin_file() writes "font" first.
// A missing value is written as null.
void append_field(std::string_view name, const std::optional<std::string>& value, std::string& out) {
  out += ", \"";
  out += name;
  out += "\": ";
  if (value) {
    append_script_string(*value, out);
  } else {
    out += "null";
  }
}

void append_number(std::string_view name, unsigned long long value, std::string& out) {
  out += ", \"";
  out += name;
  out += "\": " + std::to_string(value);
}

}  // namespace

int PageWriter::begin(const PageHeader& h) {
  copy_template(template_at_, "files", buffer_, [&h](std::string_view name, std::string& out) {
    if (name == "title") {
      append_html_text(h.title ? *h.title : "marqplay", out);
    } else if (name == "settings") {
      out += "{\"baud\": " + std::to_string(h.baud) + ", \"loop\": " + (h.loop ? "true" : "false") + ", \"palette\": [";
      for (std::size_t i = 0; i < 16; ++i) {
        char colour[16];
        // The longest text is 11 characters and its final zero, within the 16 of the buffer. Six
        // digits are padded with zeros: 0xAA gives "#0000aa".
        std::snprintf(colour, sizeof colour, "%s\"#%06x\"", i > 0 ? ", " : "", static_cast<unsigned>(vga_colours[i]));
        out += colour;
      }
      out += "]}";
    } else if (name == "page_css") {
      out += web_assets::page_css;
    }
  });
  return flush_if_full();
}

int PageWriter::begin_file(const PageFile& f) {
  const PictureSettings& p = f.picture;
  const std::string key = font_key(p);
  // A font goes into the page once for each cell width; later files name the same key.
  if (std::find(fonts_.begin(), fonts_.end(), key) == fonts_.end()) {
    // The glyphs of every byte, a byte a row from the top, for cells of
    // the file's width (the VGA draws a few anew for 9-pixel cells), with
    // their runs packed.
    const PcFont& font = pc_font(p.font);
    const std::uint8_t* rows = p.letter_spacing == 9 ? font.nine_dot_rows : font.rows;
    buffer_ += "<script type=\"text/plain\" id=\"marqplay-font-" + key + "\">";
    Base64Encoder glyphs;
    glyphs.add(pack_rows(rows, std::size_t{256} * font.height), buffer_);
    glyphs.finish(buffer_);
    buffer_ += "</script>\n";
    fonts_.push_back(key);
  }
  buffer_ += "<script type=\"application/json\" class=\"marqplay-file\">{\"font\": \"" + key + "\"";
  append_field("title", f.title, buffer_);
  append_field("author", f.author, buffer_);
  append_field("group", f.group, buffer_);
  append_field("date", f.date, buffer_);
  append_number("columns", f.columns, buffer_);
  append_number("rows", f.rows, buffer_);
  append_number("height", pc_font(p.font).height, buffer_);
  append_number("spacing", p.letter_spacing, buffer_);
  buffer_ += std::string(", \"aspect\": \"") + (p.aspect == Aspect::dos ? "dos" : "square") +
             "\", \"canvas\": " + (f.canvas ? "true" : "false") + "}</script>\n";
  // This script stays open until end_file() closes it. Everything that reaches the buffer in
  // between must be base 64 from base64_, which starts afresh here along with the operations.
  buffer_ += "<script type=\"text/plain\" class=\"marqplay-ops\">";
  base64_ = {};
  ops_.emplace();
  return flush_if_full();
}

// Moves the operations so far into the page and clears them, so that none is written twice.
// base64_ is not finished here: the pieces of a file form one stream, which end_file() closes.
int PageWriter::flush() {
  base64_.add(ops_->bytes(), buffer_);
  ops_->clear();
  return flush_if_full();
}

int PageWriter::end_file(std::uint64_t line_bytes) {
  ops_->finish(line_bytes);
  base64_.add(ops_->bytes(), buffer_);
  ops_->clear();
  base64_.finish(buffer_);
  buffer_ += "</script>\n";
  return flush_if_full();
}

int PageWriter::flush_if_full() {
  // The size is tested only after a whole piece has been added, so the buffer can grow well past
  // the limit.
  if (buffer_.size() < flush_at) return 0;
  int e = output_.write(buffer_);
  buffer_.clear();
  return e;
}

// Goes on from where begin() left template_at_, and writes what remains however little it is.
int PageWriter::finish() {
  copy_template(template_at_, "", buffer_, [](std::string_view name, std::string& out) {
    if (name == "page_js") out += web_assets::page_js;
  });
  int e = output_.write(buffer_);
  buffer_.clear();
  return e;
}

void PageView::pen(Rendition r) {
  ops_.pen(r);
  mirror_.pen(r);
}

void PageView::put(Cursor at, const Cell* cells, std::size_t n) {
  // Cursors count from 1, the grid and the operations from 0: row 1, column 1 becomes 0, 0.
  const unsigned row = at.row - 1, column = at.col - 1;
  same_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A cell beyond the grid has nothing to be compared with and counts as changed.
    const bool inside = row < grid_.rows() && column + i < grid_.columns();
    const Cell& now = inside ? grid_.at(row, column + static_cast<unsigned>(i)) : cells[i];
    same_[i] = inside && now.glyph == cells[i].glyph && now.rendition == cells[i].rendition;
  }
  // The flags tell what stood there before, so they are worked out before the mirror puts the new
  // cells.
  ops_.put(row, column, cells, n, same_.data());
  mirror_.put(at, cells, n);
}

void PageView::scroll(Cursor at) {
  ops_.scroll();
  mirror_.scroll(at);
}

void PageView::erase(Erase what, Cursor at, const Sequence* asked) {
  ops_.clear(static_cast<Clear>(what), at.row - 1, at.col - 1);
  mirror_.erase(what, at, asked);
}

void PageView::edit(Edit what, Cursor at, unsigned count, const Sequence* asked) {
  ops_.edit(static_cast<PageEdit>(what), at.row - 1, at.col - 1, count);
  mirror_.edit(what, at, count, asked);
}

void PageView::grow(unsigned rows) {
  ops_.grow(rows);
  mirror_.grow(rows);
}

// erase() and edit() cast one enum to the other, so both must give their members the same values.
// Each check compares a single member; a change anywhere in one enum has to be made in its partner
// as well.
static_assert(static_cast<unsigned>(Erase::all) == static_cast<unsigned>(Clear::all));
static_assert(static_cast<unsigned>(Edit::delete_characters) == static_cast<unsigned>(PageEdit::delete_characters));

namespace {

// SAUCE's date, CCYYMMDD, as 1996-04-20; any other text as it is.
std::optional<std::string> sauce_date(const std::string& date) {
  if (date.empty()) return std::nullopt;
  // Only the digits are checked, not the date: 99999999 becomes 9999-99-99.
  if (date.size() == 8 && std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return date.substr(0, 4) + '-' + date.substr(4, 2) + '-' + date.substr(6, 2);
  return date;
}

std::optional<std::string> sauce_text(const std::string& text, Encoding encoding) {
  if (text.empty()) return std::nullopt;
  return to_utf8(text, encoding);
}

}  // namespace

int PageRecording::begin(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding) {
  const Layout layout = screen_layout(sauce, size_, view_, Medium::page);
  const CastHeader cast = cast_header(name, sauce, encoding, layout);
  // The page's own settings are written once, with the first input's title as the title of the
  // page.
  if (!begun_) {
    begun_ = true;
    if (int e = page_.begin({baud_, loop_, cast.title})) return e;
  }
  PageFile file;
  file.title = cast.title;
  if (sauce) {
    file.author = sauce_text(sauce->author, encoding);
    file.group = sauce_text(sauce->group, encoding);
    file.date = sauce_date(sauce->date);
  }
  file.columns = layout.columns;
  file.rows = layout.rows;
  file.canvas = layout.view == ArtView::canvas;
  const PictureChoice choice = picture_settings(sauce, picture_, layout.rows);
  if (!choice.note.empty() && note_) note_(name, choice.note);
  file.picture = choice.settings;
  if (int e = page_.begin_file(file)) return e;
  line_ = 0;
  // Comes after begin_file(), which makes the operation list anew. The view, the parser and the PC
  // are replaced for every input, so each file starts on a screen of its own size.
  screen_view_.emplace(page_.ops(), layout.columns, layout.rows);
  parser_.emplace(screen_text(encoding, true));
  parser_->shortcuts(shortcuts_);
  pc_.emplace(layout.columns, layout.rows, *screen_view_, file.canvas, layout.screen_rows);
  pc_->set_ice(ice_ || (sauce && sauce->ice()));
  pc_->clear();
  return 0;
}

// Event by event, each operation at its byte of the line: a text's cells
// from the byte after the one before it, everything else where its bytes
// end.
int PageRecording::add(std::string_view bytes) {
  parser_->new_piece();
  const char* const start = bytes.data();
  const char* const end = start + bytes.size();
  PageOps& ops = page_.ops();
  for (const char* p = start; p < end && !pc_->ended();) {
    // The shortcuts read the raw bytes, so they wait until the parser is between sequences; one
    // begun in an earlier piece must be ended by the parser.
    if (shortcuts_ && parser_->idle()) {
      const std::uint64_t at = line_ + static_cast<std::uint64_t>(p - start);
      const char* q = *p == '\x1b' ? steps_.take(p, end, at, parser_->text(), *pc_, *screen_view_) : p;
      // A result equal to p means that nothing was taken. An escape is tried with take() first,
      // then cells_and_colours(), and what both leave goes to the parser.
      if (q == p) q = steps_.cells_and_colours(p, end, at, *parser_, *pc_, *screen_view_);
      if (q != p) {
        p = q;
        continue;
      }
    }
    const Event e = parser_->next(p, end);
    const std::uint64_t after = line_ + static_cast<std::uint64_t>(p - start);
    // A text may lie outside this piece, and then has no offset in it; only its end is known.
    if (e.kind == Event::Kind::text && e.text >= start && e.text < end) {
      // With 1000 bytes before this piece, a text at offset 20 that ends at 25 covers bytes 1021
      // to 1025 of the line.
      ops.reach(line_ + static_cast<std::uint64_t>(e.text - start) + 1, after);
    } else {
      ops.reach(after);
    }
    pc_->act(e);
    if (std::optional<std::uint32_t> speed = pc_->take_speed()) ops.speed(*speed);
  }
  // Counts the whole piece even when the PC ended part-way, so the file keeps its full length on
  // the line.
  line_ += bytes.size();
  return page_.flush();
}

int PageRecording::end() {
  // What the parser still holds is acted on at the file's last byte.
  page_.ops().reach(line_);
  pc_->act(parser_->finish());
  return page_.end_file(line_);
}

int PageRecording::finish() {
  // With no input begun there is no page at all, not even the bare template.
  if (!begun_) return 0;
  return page_.finish();
}

}  // namespace marquil::player
