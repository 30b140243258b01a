#include "player/record/web_page.h"

#include "player/record/json.h"
#include "player/record/web_assets.h"
#include "player/screen/screen_setup.h"

namespace marquil::player {

namespace {

constexpr std::size_t flush_at = 64 * 1024;
// A piece stays below this on both sides, so that the products that
// compare two pieces' proportions fit in 64 bits.
constexpr std::uint64_t piece_limit = std::uint64_t{1} << 31;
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
    if (close == std::string_view::npos) {
      out += page.substr(at);
      at = page.size();
      return;
    }
    out += page.substr(at, open - at);
    std::string_view name = page.substr(open + 2, close - open - 2);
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

int PageWriter::begin(const PageHeader& h) {
  copy_template(template_at_, "stream", buffer_, [&h](std::string_view name, std::string& out) {
    if (name == "title") {
      append_html_text(h.title ? *h.title : "marqplay", out);
    } else if (name == "settings") {
      out += "{\"title\": ";
      if (h.title) {
        append_script_string(*h.title, out);
      } else {
        out += "null";
      }
      out += ", \"columns\": " + std::to_string(h.width) + ", \"rows\": " + std::to_string(h.height) +
             ", \"baud\": " + std::to_string(h.baud) + ", \"loop\": " + (h.loop ? "true" : "false") + ", \"theme\": ";
      append_pc_theme(out);
      out += '}';
    } else if (name == "xterm_css") {
      out += web_assets::xterm_css;
    } else if (name == "page_css") {
      out += web_assets::page_css;
    }
  });
  return flush_if_full();
}

void PageWriter::set_speed(std::optional<std::uint32_t> baud) {
  if (!speeds_.empty() && speeds_.back().from == line_total_) speeds_.pop_back();
  if (!speeds_.empty() && speeds_.back().baud == baud) return;
  if (speeds_.empty() && !baud) return;  // the page starts at its chosen speed
  speeds_.push_back({line_total_, baud});
}

void PageWriter::note(std::uint64_t line, std::uint64_t terminal) {
  // One piece holds the bytes of the line that each give the same number
  // of the terminal's, so that the page can share them out exactly.
  const bool same = piece_.line * terminal == line * piece_.terminal;
  if (same && piece_.line + line < piece_limit && piece_.terminal + terminal < piece_limit) {
    piece_.line += line;
    piece_.terminal += terminal;
    return;
  }
  end_piece();
  piece_ = {line, terminal};
}

void PageWriter::end_piece() {
  if (piece_.line == 0 && piece_.terminal == 0) return;
  if (!pieces_.empty()) pieces_ += ", ";
  pieces_ += std::to_string(piece_.line) + ", " + std::to_string(piece_.terminal);
  piece_ = {};
}

int PageWriter::add(std::uint64_t line_bytes, std::string_view terminal) {
  if (line_bytes == 0 && terminal.empty()) return 0;
  base64_.add(terminal, buffer_);
  note(line_bytes, terminal.size());
  line_total_ += line_bytes;
  return flush_if_full();
}

int PageWriter::flush_if_full() {
  if (buffer_.size() < flush_at) return 0;
  int e = output_.write(buffer_);
  buffer_.clear();
  return e;
}

int PageWriter::finish() {
  base64_.finish(buffer_);
  end_piece();
  copy_template(template_at_, "", buffer_, [this](std::string_view name, std::string& out) {
    if (name == "timing") {
      out += "{\"pieces\": [" + pieces_ + "], \"speeds\": [";
      for (std::size_t i = 0; i < speeds_.size(); ++i) {
        if (i > 0) out += ", ";
        out += '[' + std::to_string(speeds_[i].from) + ", " +
               (speeds_[i].baud ? std::to_string(*speeds_[i].baud) : std::string("null")) + ']';
      }
      out += "]}";
    } else if (name == "xterm_js") {
      out += web_assets::xterm_js;
    } else if (name == "webgl_js") {
      out += web_assets::webgl_js;
    } else if (name == "page_js") {
      out += web_assets::page_js;
    }
  });
  int e = output_.write(buffer_);
  buffer_.clear();
  return e;
}

int PageRecording::add_text(void (PcScreen::*write)(std::string&), std::size_t line) {
  text_.clear();
  ((*screen_).*write)(text_);
  return page_.add(line, text_);
}

int PageRecording::begin(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding) {
  if (screen_) {
    set_up_file(*screen_, sauce, encoding, true, pc_.ice);
    page_.set_speed(std::nullopt);
    return 0;
  }
  const Layout layout = screen_layout(sauce, size_, view_, Medium::page);
  ScreenSettings settings = screen_settings(layout, pc_.palette);
  settings.view_columns = settings.columns;
  settings.view_rows = settings.rows;
  screen_.emplace(settings);
  set_up_file(*screen_, sauce, encoding, true, pc_.ice);
  const CastHeader cast = cast_header(name, sauce, encoding, layout);
  if (int e = page_.begin({settings.columns, settings.rows, baud_, loop_, cast.title})) return e;
  return add_text(&PcScreen::open);
}

int PageRecording::add(std::string_view bytes) {
  // A byte at a time, so that the page knows which of the terminal's bytes
  // each byte of the line gives; a byte that the screen holds (a character
  // under way) counts with the bytes it is written with.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t held = screen_->held();
    text_.clear();
    const PcScreen::Step step = screen_->convert(bytes.substr(i, 1), text_);
    if (int e = page_.add(held + step.used - screen_->held(), text_)) return e;
    if (step.speed) page_.set_speed(*step.speed);
  }
  return 0;
}

int PageRecording::end() { return add_text(&PcScreen::end_file, screen_->held()); }

// The end: the cursor where the art left it, and no farewell. The page's
// terminal has no prompt to come after it, and a line end would scroll art
// that ends in the last row.
int PageRecording::finish() {
  if (!screen_) return 0;
  if (int e = add_text(&PcScreen::settle)) return e;
  return page_.finish();
}

}  // namespace marquil::player
