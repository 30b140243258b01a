// libFuzzer target: the web page writer's escaping. Each input is a title
// and a stream (its first byte is the title's length, its second picks the
// encoding and the size of the pieces the stream comes in). Besides the
// sanitizers' findings it checks what must always hold: with the title's,
// the settings', the stream's and the timing's contents cut out, the page
// is the same as one made with neither title nor stream, so nothing from
// outside reached the markup; the title holds no character that markup
// needs unescaped; the stream is the base64 of the terminal's bytes; and
// the pieces add up to the stream on both sides.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "player/record/base64.h"
#include "player/record/web_page.h"
#include "player/source/convert.h"
#include "support/page_feed.h"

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

std::string page_for(const std::optional<std::string>& title, std::string_view line, Encoding encoding,
                     std::size_t piece) {
  StringOutput out;
  PageWriter page(out);
  Converter converter(encoding, true);
  PageHeader header;
  header.title = title;
  check(page.begin(header) == 0);
  for (std::size_t i = 0; i < line.size(); i += piece) {
    if (i % (3 * piece) == piece) page.set_speed(static_cast<std::uint32_t>(i));
    check(marquil::test::add_converted(page, line.substr(i, piece), converter) == 0);
  }
  check(marquil::test::finish_converted(page, converter) == 0);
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
  std::string rest, title, settings, stream, timing;
};

Parts parts_of(std::string page) {
  Parts p;
  p.title = cut(page, "<title>", "</title>");
  p.settings = cut(page, "id=\"marqplay-settings\">", "</script>");
  p.stream = cut(page, "id=\"marqplay-stream\">", "</script>");
  p.timing = cut(page, "id=\"marqplay-timing\">", "</script>");
  p.rest = std::move(page);
  return p;
}

// The sums of the pieces' two sides.
std::pair<std::uint64_t, std::uint64_t> sums(std::string_view timing) {
  std::size_t at = timing.find('[');
  const std::size_t end = timing.find(']');
  std::uint64_t side[2] = {0, 0};
  for (int i = 0; at < end; ++i) {
    std::size_t digit = timing.find_first_of("0123456789", at);
    if (digit >= end) break;
    side[i % 2] += std::strtoull(timing.data() + digit, nullptr, 10);
    at = timing.find_first_not_of("0123456789", digit);
  }
  return {side[0], side[1]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t title_size = std::min<std::size_t>(input[0] & 0x3F, size - 2);
  const Encoding encoding = input[1] & 1 ? Encoding::utf8 : Encoding::cp437;
  const std::size_t piece = 1 + (static_cast<unsigned char>(input[1]) >> 1) % 37;
  const std::string title(input.substr(2, title_size));
  const std::string_view line = input.substr(2 + title_size);

  static const Parts blank = parts_of(page_for(std::nullopt, "", Encoding::cp437, 1));
  const Parts p = parts_of(page_for(title, line, encoding, piece));
  check(p.rest == blank.rest);

  for (std::size_t i = 0; i < p.title.size(); ++i) {
    check(p.title[i] != '<' && p.title[i] != '>' && p.title[i] != '"' && p.title[i] != '\'');
    if (p.title[i] == '&') {
      std::string_view from = std::string_view(p.title).substr(i);
      check(from.starts_with("&amp;") || from.starts_with("&lt;") || from.starts_with("&gt;") ||
            from.starts_with("&quot;") || from.starts_with("&#39;"));
    }
  }
  check(p.settings.find_first_of("<>&") == std::string::npos);

  Converter whole(encoding, true);
  std::string terminal(Converter::room(line.size()), '\0');
  std::size_t n = whole.convert(line, terminal.data());
  n += whole.finish(terminal.data() + n);
  terminal.resize(n);
  Base64Encoder encoder;
  std::string expected;
  encoder.add(terminal, expected);
  encoder.finish(expected);
  check(p.stream == expected);
  check(sums(p.timing) == std::make_pair(std::uint64_t{line.size()}, std::uint64_t{terminal.size()}));
  return 0;
}
