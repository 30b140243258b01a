#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "player/record/pc_font.h"
#include "player/record/web_assets.h"
#include "player/record/web_page.h"
#include "player/screen/grid_view.h"
#include "support/page_ops_replay.h"
#include "support/page_parts.h"
#include "support/random_art.h"

namespace marquil::player {
namespace {

class StringOutput final : public rt::ByteOutput {
 public:
  std::vector<std::string> writes;
  int fail_with = 0;
  int write(std::string_view b) override {
    if (fail_with != 0) return fail_with;
    writes.emplace_back(b);
    return 0;
  }
  std::string all() const {
    std::string out;
    for (const std::string& w : writes) out += w;
    return out;
  }
};

using test::between;

// A page of files, each given in pieces of `piece` bytes.
struct Input {
  std::string name, bytes;
  std::optional<Sauce> sauce;
  Encoding encoding = Encoding::cp437;
};
std::string page_for(const std::vector<Input>& inputs, std::size_t piece = 1000, std::uint32_t baud = 38400,
                     PictureOptions picture = {}) {
  StringOutput out;
  PageRecording page(out, baud, false, std::nullopt, std::nullopt, picture, false);
  for (const Input& in : inputs) {
    EXPECT_EQ(page.begin(in.name, in.sauce, in.encoding), 0);
    for (std::size_t i = 0; i < in.bytes.size(); i += piece) {
      EXPECT_EQ(page.add(std::string_view(in.bytes).substr(i, piece)), 0);
    }
    EXPECT_EQ(page.end(), 0);
  }
  EXPECT_EQ(page.finish(), 0);
  return out.all();
}

// The cells' glyphs and colours, row by row, as text for a message.
std::string cells(const Grid& g) {
  std::string out;
  for (unsigned y = 0; y < g.rows(); ++y) {
    for (unsigned x = 0; x < g.columns(); ++x) {
      const Cell& c = g.at(y, x);
      out += static_cast<char>(c.glyph);
      out += static_cast<char>('A' + c.rendition.fg);
      out += static_cast<char>('a' + c.rendition.bg + (c.rendition.blink ? 16 : 0));
    }
    out += '\n';
  }
  return out;
}

// What the PC's screen shows of the first `n` bytes of a stream.
std::string screen_after(const std::string& bytes, std::size_t n, ScreenText text) {
  GridScreen screen(80, 25, false, text);
  screen.feed(std::string_view(bytes).substr(0, n));
  if (n == bytes.size()) screen.end_file();
  return cells(screen.grid());
}

std::vector<std::string> streams() {
  std::vector<std::string> out = {
      "plain text\r\nand a second line",
      "\x1b[1;33;44mbright\x1b[5mblink\x1b[0m\x1b[2J\x1b[10;70Hwraps past the end of a row\x1b[K",
      std::string(26 * 81, 'w') + "\r\n" + std::string(3, '\n') + "\x1b[3L\x1b[2M\x1b[5@\x1b[3P\x1b[1J\x1b[0J\x1b[2K",
      "UTF-8 \xE2\x96\x88\xC3\xA9 cut \xE2\x96",
      // What stays as it was costs nothing, but its time: a space and a
      // backspace over a space, a spinner over its own glyphs.
      "spin \x1b[1;31m" + std::string(200, ' ') + "\r" +
          [] {
            std::string s;
            for (int i = 0; i < 50; ++i) s += " \b|\b/\b-\b\\\b\x1b[5C\x1b[3D\x1b[2D";
            return s;
          }(),
      "tabs\tand\tmore\x1b[5;75H\tend\x1b[s\x1b[10;10H\x1b[uX\x1b[20;1H\x1b[2A\x1b[3B\bY",
  };
  for (std::uint32_t seed = 1; seed <= 6; ++seed) out.push_back(test::random_art(seed).substr(0, 3000));
  return out;
}

// Replayed, the operations make the cells that the PC's screen shows, at
// every byte of the line, however the stream comes in pieces.
TEST(WebPage, TheOperationsMakeTheScreensCellsAtEachByteOfTheLine) {
  for (const std::string& stream : streams()) {
    const bool utf8 = stream.starts_with("UTF-8");
    const ScreenText text = utf8 ? ScreenText::utf8 : ScreenText::cp437;
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()}) {
      const std::string page =
          page_for({{"art.ans", stream, std::nullopt, utf8 ? Encoding::utf8 : Encoding::cp437}}, piece);
      const std::vector<test::PageFilePart> files = test::page_files(page);
      ASSERT_EQ(files.size(), 1u);
      const test::Replayed all = test::replay(files[0].ops, 80, 25);
      ASSERT_TRUE(all.well_formed);
      EXPECT_EQ(all.length, stream.size());
      ASSERT_EQ(cells(all.grid), screen_after(stream, stream.size(), text)) << stream.substr(0, 40) << " / " << piece;
      if (piece != 1) continue;
      for (std::size_t n = 0; n < stream.size(); n += 1 + n / 64) {
        ASSERT_EQ(cells(test::replay(files[0].ops, 80, 25, n).grid), screen_after(stream, n, text))
            << "after " << n << " bytes of " << stream.substr(0, 40);
      }
    }
  }
}

TEST(WebPage, SpeedCodesMarkTheirByteOfTheLine) {
  const std::string stream = "slow\x1b[0;3*rfast\x1b[*rnone\x1b[1;12*r";
  const test::Replayed r = test::replay(test::page_files(page_for({{"a", stream, std::nullopt}}, 3))[0].ops, 80, 25);
  using Marks = std::vector<std::pair<std::uint64_t, std::optional<std::uint32_t>>>;
  EXPECT_EQ(r.speeds, (Marks{{11, 1200}, {19, 0}}));
  EXPECT_EQ(r.length, stream.size());
}

// A font's rows from the page's packing: a zero and a count below 128 for
// that many blank rows, a zero and 128 + n for the row before n times
// again.
std::string unpack_rows(const std::string& packed) {
  std::string rows;
  for (std::size_t i = 0; i < packed.size(); ++i) {
    if (packed[i] != 0) {
      rows += packed[i];
      continue;
    }
    const auto n = static_cast<unsigned char>(packed[++i]);
    rows.append(n & 0x7F, n < 128 ? '\0' : rows.back());
  }
  return rows;
}

// Each file of the list has its settings: its title, as a cast has it,
// the SAUCE fields, its size and how it is drawn; each font the page needs
// goes in once.
TEST(WebPage, EachFileHasItsSettingsAndEachFontGoesInOnce) {
  Sauce sauce;
  sauce.title = "Art & \"Heart\" <3";
  sauce.author = "</script>";
  sauce.group = "Gr\x82up";
  sauce.date = "19960420";
  sauce.data_type = 1;
  sauce.file_type = 1;
  sauce.info[0] = 132;
  sauce.info[1] = 50;
  sauce.flags = 0x04 | 0x08;  // 9 pixels, DOS aspect
  sauce.font = "IBM VGA50";
  const std::string page =
      page_for({{"dir/a.ans", "x", sauce}, {"dir/b.ans", "y", std::nullopt}, {"-", "z", std::nullopt}});
  EXPECT_EQ(between(page, "<title>", "</title>"), "Art &amp; &quot;Heart&quot; &lt;3");
  EXPECT_EQ(test::page_data(page, "settings").substr(0, 52),
            "{\"baud\": 38400, \"loop\": false, \"palette\": [\"#000000\"");
  const std::vector<test::PageFilePart> files = test::page_files(page);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].settings,
            "{\"font\": \"ibmvga50-9\", \"title\": \"Art \\u0026 \\\"Heart\\\" \\u003c3\", \"author\": "
            "\"\\u003c/script\\u003e\", \"group\": \"Gr\xC3\xA9up\", \"date\": \"1996-04-20\", \"columns\": 132, "
            "\"rows\": 1, \"height\": 8, \"spacing\": 9, \"aspect\": \"dos\", \"canvas\": true}");
  EXPECT_EQ(
      files[1].settings,
      "{\"font\": \"ibmvga-8\", \"title\": \"b.ans\", \"author\": null, \"group\": null, \"date\": null, "
      "\"columns\": 80, \"rows\": 25, \"height\": 16, \"spacing\": 8, \"aspect\": \"square\", \"canvas\": false}");
  EXPECT_EQ(between(files[2].settings, "\"title\": ", ","), "null");
  // The record's font, 8 by 8 (the canvas grows from one row), in its
  // 9-pixel glyphs, and the VGA's in its 8-pixel ones.
  const PcFont& vga50 = pc_font(FontId::vga50);
  const PcFont& vga = pc_font(FontId::vga);
  for (const auto& [font, rows, height] :
       {std::tuple{"ibmvga50-9", vga50.nine_dot_rows, vga50.height}, std::tuple{"ibmvga-8", vga.rows, vga.height}}) {
    const std::string element = std::string("id=\"marqplay-font-") + font + "\">";
    EXPECT_EQ(unpack_rows(test::decode_base64(between(page, element, "</script>"))),
              std::string(reinterpret_cast<const char*>(rows), std::size_t{256} * height))
        << font;
    EXPECT_EQ(page.find(element), page.rfind(element)) << font;
  }
  EXPECT_EQ(page.find("@@"), std::string::npos) << "a marker left in the page";
  EXPECT_NE(page.find(web_assets::page_js), std::string::npos);
}

TEST(WebPage, TextFromOutsideCannotBecomeMarkup) {
  struct Case {
    std::string in, html, script;
  } cases[] = {
      {"</title><script>alert(1)</script>", "&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
       "\"\\u003c/title\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
      {"<!-- it's", "&lt;!-- it&#39;s", "\"\\u003c!-- it's\""},
      {"a\"b\\c&d", "a&quot;b\\c&amp;d", "\"a\\\"b\\\\c\\u0026d\""},
      {std::string("\0\t\x1b", 3), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\"\\u0000\\u0009\\u001b\""},
      {"caf\xC3\xA9 \xFF", "caf\xC3\xA9 \xEF\xBF\xBD", "\"caf\xC3\xA9 \xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    std::string html, script;
    append_html_text(c.in, html);
    append_script_string(c.in, script);
    EXPECT_EQ(html, c.html);
    EXPECT_EQ(script, c.script);
  }
}

TEST(WebPage, NoEmbeddedFileCanEndItsElement) {
  // Each is put inside a <script> or <style> element as it is, so none may
  // hold what ends one or what changes how the rest of one is read.
  for (std::string_view asset : {web_assets::page_css, web_assets::page_js}) {
    std::string lower(asset);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(lower.find("</script"), std::string::npos);
    EXPECT_EQ(lower.find("</style"), std::string::npos);
    EXPECT_EQ(lower.find("<!--"), std::string::npos);
    EXPECT_EQ(lower.find("sourcemappingurl"), std::string::npos);
  }
}

TEST(WebPage, ItIsWrittenAsItGoesAndAFailedWriteIsReported) {
  StringOutput out;
  PageRecording page(out, 38400, false, std::nullopt, std::nullopt, {}, false);
  ASSERT_EQ(page.begin("a.ans", std::nullopt, Encoding::cp437), 0);
  const std::string line(1200 * 1024, '\xDB');
  for (std::size_t i = 0; i < line.size(); i += 4096) ASSERT_EQ(page.add(std::string_view(line).substr(i, 4096)), 0);
  // About 1.6 MB of base64 so far: it has gone out in parts of 64 KiB or
  // a little more, not held until the end.
  EXPECT_GE(out.writes.size(), 20u);
  for (const std::string& w : out.writes) EXPECT_LT(w.size(), 128u * 1024);
  ASSERT_EQ(page.end(), 0);
  ASSERT_EQ(page.finish(), 0);
  const test::Replayed r = test::replay(test::page_files(out.all())[0].ops, 80, 25);
  EXPECT_EQ(r.length, line.size());

  StringOutput full;
  full.fail_with = ENOSPC;
  PageRecording failing(full, 38400, false, std::nullopt, std::nullopt, {}, false);
  EXPECT_EQ(failing.begin("a.ans", std::nullopt, Encoding::cp437), 0);  // not yet written
  int e = 0;
  for (std::size_t i = 0; i < line.size() && e == 0; i += 4096) e = failing.add(std::string_view(line).substr(i, 4096));
  EXPECT_EQ(e, ENOSPC);
  EXPECT_EQ(failing.finish(), ENOSPC);
}

}  // namespace
}  // namespace marquil::player
