#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

#include "player/record/base64.h"
#include "player/record/web_assets.h"
#include "player/record/web_page.h"
#include "support/page_feed.h"
#include "support/page_parts.h"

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

std::string stream_of(const std::string& page) { return test::page_data(page, "stream"); }
std::string timing_of(const std::string& page) { return test::page_data(page, "timing"); }

std::string base64(std::string_view bytes) {
  Base64Encoder encoder;
  std::string out;
  encoder.add(bytes, out);
  encoder.finish(out);
  return out;
}

// A page of one stream, given in pieces of `piece` bytes.
std::string page_for(const std::string& line, Encoding encoding, const PageHeader& header = {},
                     std::size_t piece = 1000) {
  StringOutput out;
  PageWriter page(out);
  Converter converter(encoding, true);
  EXPECT_EQ(page.begin(header), 0);
  for (std::size_t i = 0; i < line.size(); i += piece) {
    EXPECT_EQ(test::add_converted(page, std::string_view(line).substr(i, piece), converter), 0);
  }
  EXPECT_EQ(test::finish_converted(page, converter), 0);
  EXPECT_EQ(page.finish(), 0);
  return out.all();
}

TEST(WebPage, TheStreamIsTheTerminalsBytesWithTheLineBytesEachStandsFor) {
  struct Case {
    std::string line;
    Encoding encoding;
    std::string terminal, pieces;
  } cases[] = {
      // Code page 437: a block is one byte of the line and three of UTF-8,
      // a letter with an accent two; a piece holds bytes alike.
      {"ab\xDB\xDB\xDB"
       "c\x82!",
       Encoding::cp437,
       "ab\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88"
       "c\xC3\xA9!",
       "2, 2, 3, 9, 1, 1, 1, 2, 1, 1"},
      // UTF-8 passes as it is, a character of three bytes for three bytes
      // of the line, also when it is cut between two pieces; a byte that is
      // not UTF-8 becomes U+FFFD, and so does a character cut off at the
      // end.
      {"a\xE2\x96\x88z\xFF", Encoding::utf8, "a\xE2\x96\x88z\xEF\xBF\xBD", "5, 5, 1, 3"},
      {"\xC3\xA9\xE2\x96", Encoding::utf8, "\xC3\xA9\xEF\xBF\xBD", "2, 2, 2, 3"},
      // NUL and every control byte go to the terminal as they are.
      {std::string("\0\x1b[0m\x7f", 6), Encoding::cp437, std::string("\0\x1b[0m\x7f", 6), "6, 6"},
      {"", Encoding::cp437, "", ""},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {1, 2, 1000}) {
      const std::string page = page_for(c.line, c.encoding, {}, piece);
      EXPECT_EQ(stream_of(page), base64(c.terminal)) << c.pieces << " / " << piece;
      EXPECT_EQ(timing_of(page), "{\"pieces\": [" + c.pieces + "], \"speeds\": []}") << piece;
    }
  }
}

TEST(WebPage, TheSpeedsSayFromWhichByteOfTheLineOn) {
  StringOutput out;
  PageWriter page(out);
  page.begin({});
  page.set_speed(std::nullopt);  // the start, at the page's speed: nothing to say
  page.add(10, "0123456789");
  page.set_speed(2400);
  page.set_speed(9600);  // at the same byte: only the last counts
  page.add(5, "");       // a speed code: time, and nothing for the terminal
  page.set_speed(0);
  page.add(0, "\r\n");  // bytes for no line bytes
  page.add(3, "abc");
  page.set_speed(0);  // no change
  page.set_speed(std::nullopt);
  page.add(1, "d");
  page.finish();
  EXPECT_EQ(timing_of(out.all()),
            "{\"pieces\": [10, 10, 5, 0, 0, 2, 4, 4], \"speeds\": [[10, 9600], [15, 0], [18, null]]}");
  EXPECT_EQ(stream_of(out.all()), base64("0123456789\r\nabcd"));
}

TEST(WebPage, TheHeaderGoesToTheTitleAndTheSettings) {
  PageHeader header;
  header.width = 132;
  header.height = 50;
  header.baud = 9600;
  header.loop = true;
  header.title = "Art & \"Heart\" <3";
  std::string page = page_for("x", Encoding::cp437, header);
  std::string theme;
  append_pc_theme(theme);
  EXPECT_EQ(between(page, "<title>", "</title>"), "Art &amp; &quot;Heart&quot; &lt;3");
  EXPECT_EQ(test::page_data(page, "settings"),
            "{\"title\": \"Art \\u0026 \\\"Heart\\\" \\u003c3\", \"columns\": 132, \"rows\": 50, \"baud\": 9600, "
            "\"loop\": true, \"theme\": " +
                theme + "}");

  page = page_for("x", Encoding::cp437);
  EXPECT_EQ(between(page, "<title>", "</title>"), "marqplay");
  EXPECT_EQ(
      test::page_data(page, "settings"),
      "{\"title\": null, \"columns\": 80, \"rows\": 25, \"baud\": 38400, \"loop\": false, \"theme\": " + theme + "}");
  EXPECT_EQ(page.find("@@"), std::string::npos) << "a marker left in the page";
  EXPECT_NE(page.find(web_assets::xterm_js), std::string::npos);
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
  for (std::string_view asset :
       {web_assets::page_css, web_assets::page_js, web_assets::xterm_js, web_assets::xterm_css, web_assets::webgl_js}) {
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
  PageWriter page(out);
  Converter converter(Encoding::cp437, true);
  ASSERT_EQ(page.begin({}), 0);
  const std::string line(300 * 1024, '\xDB');
  for (std::size_t i = 0; i < line.size(); i += 4096) test::add_converted(page, line.substr(i, 4096), converter);
  // About 1.2 MB of base64 so far: it has gone out in parts of 64 KiB or
  // a little more, not held until the end.
  EXPECT_GE(out.writes.size(), 15u);
  for (const std::string& w : out.writes) EXPECT_LT(w.size(), 128u * 1024);
  page.finish();
  EXPECT_EQ(timing_of(out.all()), "{\"pieces\": [307200, 921600], \"speeds\": []}");

  StringOutput full;
  full.fail_with = ENOSPC;
  PageWriter failing(full);
  Converter again(Encoding::cp437, true);
  EXPECT_EQ(failing.begin({}), 0);  // not yet written
  EXPECT_EQ(test::add_converted(failing, line, again), ENOSPC);
  EXPECT_EQ(failing.finish(), ENOSPC);
}

}  // namespace
}  // namespace marquil::player
