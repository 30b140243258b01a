/*
 * Builds files in memory from art, an optional comment block and a SAUCE record, then checks what
 * is read back: the fields, the size of the art in front, and the shapes that count as having no
 * record. Tests fill a SauceFields, turn it into bytes with the helpers and pass the joined string
 * to find_sauce, mostly through find_in. The number of comments is set in the record, apart from
 * the block itself, so the two can be made to disagree. The listing test goes one step further and
 * prints a parsed record as text.
 */
#include <gtest/gtest.h>

#include <string>

#include "player/source/sauce.h"
#include "player/source/sauce_listing.h"
#include "support/sauce_file.h"

namespace marquil::player {
namespace {

using test::comment_block;
using test::sauce_record;
using test::SauceFields;
using test::with_comments;

// The whole file serves as its own tail, so the full size passed second is just the length of the
// string.
std::optional<Sauce> find_in(const std::string& file) { return find_sauce(file, file.size()); }

TEST(SauceRecord, EveryFieldIsRead) {
  SauceFields f;
  f.title = "Marquee of the month";
  // Four different bytes, so a dropped byte or a wrong byte order changes the number.
  f.file_size = 0x01020304;
  f.width = 0x0150;  // 336: both bytes count
  f.height = 0x1234;
  // Has to match the lines in the block below, as the record itself holds only their count.
  f.comments = 2;
  f.flags = 0x13;
  const std::string file = "ART\x1A" + comment_block({"first line", "second"}) + sauce_record(f);
  std::optional<Sauce> s = find_in(file);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->title, "Marquee of the month");
  // Author, group, date and font are not set above; they are the defaults of SauceFields.
  EXPECT_EQ(s->author, "Dora");
  EXPECT_EQ(s->group, "Zandervin");
  EXPECT_EQ(s->date, "19921024");
  EXPECT_EQ(s->font, "IBM VGA");
  EXPECT_EQ(s->file_size, 0x01020304u);
  EXPECT_EQ(s->width(), 336u);
  EXPECT_EQ(s->height(), 0x1234u);
  EXPECT_EQ(s->flags, 0x13);
  EXPECT_EQ(s->comments, (std::vector<std::string>{"first line", "second"}));
  // Only the three letters count as art; the 1A mark in front of the comment block does not.
  EXPECT_EQ(s->art_size, 3u);
}

TEST(SauceRecord, OnlyCharacterFilesDeclareAWidthAHeightAndIceColour) {
  struct Case {
    std::uint8_t data_type, file_type;
    // The width expected, where 0 also marks a file whose height and iCE flag are not to be
    // reported.
    unsigned width;
  } cases[] = {{1, 0, 80}, {1, 1, 80}, {1, 2, 80}, {1, 3, 0}, {2, 0, 0}, {5, 1, 0}};
  for (const Case& c : cases) {
    SauceFields f;
    f.data_type = c.data_type;
    f.file_type = c.file_type;
    // Bit 0 is set in every case, so a false ice() can come only from the types.
    f.flags = 0x01;
    std::optional<Sauce> s = find_in(sauce_record(f));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width(), c.width) << int(c.data_type) << "/" << int(c.file_type);
    EXPECT_EQ(s->height(), c.width == 0 ? 0u : 25u);
    EXPECT_EQ(s->ice(), c.width != 0);
  }
  SauceFields no_ice;
  no_ice.flags = 0x1E;  // every bit but iCE's
  EXPECT_FALSE(find_in(sauce_record(no_ice))->ice());
}

// Where the art ends, or no record at all, for the shapes found in the wild.
TEST(SauceRecord, TheArtEndsBeforeTheSauceParts) {
  const std::string record = sauce_record({});
  // One mark at most is taken off, the one right before the record or its comment block: A, 1A, B,
  // 1A leaves three bytes. A count whose block is not there leaves all 200 bytes as art, but a
  // count that reaches back past the start of the file means no record.
  struct Case {
    const char* what;
    std::string file;
    std::optional<std::uint64_t> art_size;  // none: no record
  } cases[] = {
      {"no record", "plain text\r\n", std::nullopt},
      {"a record", "ART\x1A" + record, 3},
      {"no end-of-file mark", "ART" + record, 3},
      {"marks inside the art",
       "A\x1A"
       "B\x1A" +
           record,
       3},
      {"comments", "ART\x1A" + comment_block({"a", "b"}) + sauce_record(with_comments(2)), 3},
      {"a count with no COMNT there", std::string(200, 'x') + sauce_record(with_comments(2)), 200},
      {"a count past the file's start", "A\x1A" + sauce_record(with_comments(5)), std::nullopt},
      {"a truncated record", "ART\x1A" + record.substr(0, 100), std::nullopt},
      {"a record and nothing else", record, 0},
      {"shorter than a record", "SAUCE00", std::nullopt},
      {"another version",
       "ART\x1A"
       "SAUCE01" +
           record.substr(7),
       std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Sauce> s = find_in(c.file);
    ASSERT_EQ(s.has_value(), c.art_size.has_value()) << c.what;
    if (s) {
      EXPECT_EQ(s->art_size, *c.art_size) << c.what;
    }
  }
}

TEST(SauceRecord, OnlyTheTailOfALargeFileIsNeeded) {
  SauceFields f;
  f.comments = 1;
  const std::string ending = "\x1A" + comment_block({"late"}) + sauce_record(f);
  const std::uint64_t size = 10'000'000;
  // Filled up to exactly sauce_max_extent bytes, as if only the end of the large file had been
  // read.
  std::string tail = std::string(sauce_max_extent - ending.size(), 'x') + ending;
  std::optional<Sauce> s = find_sauce(tail, size);
  ASSERT_TRUE(s);
  // The size is counted from the start of the whole file, not from the start of the tail.
  EXPECT_EQ(s->art_size, size - ending.size());
  EXPECT_EQ(s->comments, std::vector<std::string>{"late"});
}

TEST(SauceListing, NameValueLinesWithGlyphsAndNoControls) {
  SauceFields f;
  f.title = "Caf\x82 \x1b[2J\x9B";  // code page 437 e acute and cent, and an escape sequence
  f.flags = 0x0D;                   // iCE colour, 9-pixel font, stretched pixels
  f.comments = 1;
  std::optional<Sauce> s = find_in("ART\x1A" + comment_block({"\xDB\xDB gallery"}) + sauce_record(f));
  ASSERT_TRUE(s);
  // With true, high bytes turn into their glyphs, so 9B becomes a cent sign; with false, further
  // down, it is spelled out as hex. ESC is a question mark either way.
  EXPECT_EQ(sauce_listing(*s, true),
            "title: Café ?[2J¢\n"
            "author: Dora\n"
            "group: Zandervin\n"
            "date: 19921024\n"
            "width: 80\n"
            "height: 25\n"
            "flags: 0x0d (iCE colour, 9-pixel font, stretched pixels)\n"
            "comment: ██ gallery\n");
  std::string raw = sauce_listing(*s, false);
  // As bytes, 0x82 and 0x9B are C1 controls (0x9B is CSI).
  EXPECT_NE(raw.find("title: Caf\\x82 ?[2J\\x9B\n"), std::string::npos) << raw;

  f.flags = 0;
  f.comments = 0;
  // The newline right after 0x00 shows that no empty parentheses follow when no flag is set.
  EXPECT_NE(sauce_listing(*find_in(sauce_record(f)), true).find("flags: 0x00\n"), std::string::npos);
}

}  // namespace
}  // namespace marquil::player
