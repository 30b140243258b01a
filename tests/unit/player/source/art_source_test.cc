/*
 * Plays files held in memory through ArtSource and checks the bytes that come out, the error and
 * the SAUCE record found. A source is prepared first, then asked for pieces until an empty one,
 * and only then are its error and record read. Most cases run twice, as a file whose size is known
 * and as a pipe, since the end of a pipe shows only when it is reached. The later tests check what
 * the encoding scan decides and how far it reads ahead, and what happens when reads fail or the
 * input gets shorter.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "player/source/art_source.h"
#include "support/memory_input.h"
#include "support/sauce_file.h"

namespace marquil::player {
namespace {

using test::comment_block;
using test::sauce_record;
using test::SauceFields;
using test::with_comments;

using test::MemoryInput;

struct Played {
  std::string bytes;
  int error = 0;
  std::optional<Sauce> sauce;
};

Played play(rt::ByteInput& input, SauceMode mode, bool scan = false) {
  ArtSource source(input, mode);
  Played p;
  // When preparing fails, the error is returned with no bytes and no record, and no piece is asked
  // for.
  if ((p.error = source.prepare(scan)) != 0) return p;
  // An empty piece ends the loop on a failure as well as at the end of the art, so the error has
  // to be asked for afterwards.
  for (std::string_view piece; !(piece = source.next()).empty();) {
    EXPECT_LE(piece.size(), ArtSource::piece_size);
    p.bytes += piece;
  }
  p.error = source.error();
  p.sauce = source.sauce();
  return p;
}

// The same table for a file with a size and for a pipe (that gives a few
// bytes a read), in each mode.
TEST(ArtSource, StripKeepAndShowAcrossFilesAndPipes) {
  const std::string record = sauce_record({});
  // The literal is split because \x takes every hex digit that follows, and the e of "end" would
  // be read as part of the escape. This inner byte 26 has to be played: only the one just before
  // the record is dropped.
  const std::string big_art = std::string(200'000, 'x') +
                              "\x1A"
                              "end";  // past the held-back window
  // A record is 128 bytes, so 127 of them are plain art and the byte 26 before them stays. Nine
  // comment lines would take 5 + 9 * 64 = 581 bytes ahead of the record, where the file has 4;
  // such a record is not accepted and nothing is stripped.
  struct Case {
    const char* what;
    std::string file;
    std::string art;  // what strip plays
    bool record;
  } cases[] = {
      {"no record", "plain \x1A text\r\n", "plain \x1A text\r\n", false},
      {"a record", "ART\x1A" + record, "ART", true},
      {"a record with comments", "ART\x1A" + comment_block({"one", "two"}) + sauce_record(with_comments(2)), "ART",
       true},
      {"a truncated record", "ART\x1A" + record.substr(0, 127), "ART\x1A" + record.substr(0, 127), false},
      {"a count before the start", "ART\x1A" + sauce_record(with_comments(9)),
       "ART\x1A" + sauce_record(with_comments(9)), false},
      {"exactly a record", record, "", true},
      {"an empty file", "", "", false},
      {"a large file", big_art + "\x1A" + record, big_art, true},
  };
  for (const Case& c : cases) {
    for (bool sized : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (sized ? ", a file" : ", a pipe"));
      // Each mode reads its input to the end, so each needs its own.
      MemoryInput strip_in(c.file, sized, 1000), keep_in(c.file, sized, 1000), show_in(c.file, sized, 7);
      Played strip = play(strip_in, SauceMode::strip);
      EXPECT_EQ(strip.error, 0);
      EXPECT_EQ(strip.bytes, c.art);
      EXPECT_EQ(strip.sauce.has_value(), c.record);
      Played keep = play(keep_in, SauceMode::keep);
      EXPECT_EQ(keep.error, 0);
      EXPECT_EQ(keep.bytes, c.file);
      Played show = play(show_in, SauceMode::show);
      EXPECT_EQ(show.error, 0);
      EXPECT_EQ(show.bytes, "");
      EXPECT_EQ(show.sauce.has_value(), c.record);
      if (show.sauce) {
        EXPECT_EQ(show.sauce->title, "Test art");
      }
    }
  }
}

// The scan sees the art alone; a pipe decides from its first bytes, and
// stops reading ahead once a byte has decided it.
TEST(ArtSource, TheEncodingScan) {
  SauceFields f;
  // Each of these bytes has the form 10xxxxxx, which cannot begin a UTF-8 character. If the scan
  // ran on into the record, the UTF-8 cases would come out false.
  f.file_size = 0x8899AABB;  // bytes that are no UTF-8
  const std::string record = sauce_record(f);
  const std::string utf8_art = "caf\xC3\xA9\r\n";
  struct Case {
    std::string file;
    bool utf8;
  } cases[] = {
      {utf8_art + "\x1A" + record, true}, {utf8_art + record, true},  {utf8_art, true},
      {"\xDB\xDB" + utf8_art, false},     {utf8_art + "\xC3", false}, {"plain", false},
  };
  for (const Case& c : cases) {
    for (bool sized : {true, false}) {
      for (SauceMode mode : {SauceMode::strip, SauceMode::keep}) {
        MemoryInput in(c.file, sized, 3);
        ArtSource source(in, mode);
        ASSERT_EQ(source.prepare(true), 0);
        EXPECT_EQ(source.scan().looks_utf8(), c.utf8) << c.file << (sized ? ", a file" : ", a pipe");
        std::string played;
        for (std::string_view piece; !(piece = source.next()).empty();) played += piece;
        // Bytes read ahead for the scan must still be played. Keep gives the whole file, and so
        // does strip when there is no record; with one, strip gives the 7 bytes of utf8_art, the
        // only art in this table that has a record.
        EXPECT_EQ(played.size(), mode == SauceMode::keep || !source.sauce() ? c.file.size() : utf8_art.size());
      }
    }
  }

  // Code page 437 art decides at its first block: nothing like the window
  // is read first.
  std::string long_cp437 = "\xDB" + std::string(4'000'000, 'x');
  MemoryInput pipe(long_cp437, false, 4096);
  ArtSource source(pipe, SauceMode::strip);
  ASSERT_EQ(source.prepare(true), 0);
  EXPECT_FALSE(source.scan().looks_utf8());
  // Eight reads of 4096 bytes are 32,768 at most, out of about four million.
  EXPECT_LE(pipe.reads(), 8);
  // UTF-8 with no end in sight: decided at the window, not the end.
  MemoryInput endless("\xC3\xA9" + std::string(4'000'000, 'x'), false, 65536);
  ArtSource window(endless, SauceMode::strip);
  ASSERT_EQ(window.prepare(true), 0);
  EXPECT_TRUE(window.scan().looks_utf8());
  // Counting every read as full gives the most that can have been taken in; up to two windows
  // leaves room for reads that overshoot the first.
  EXPECT_LT(static_cast<std::size_t>(endless.reads()) * 65536, 2 * ArtSource::scan_window);
}

// The file is 300,129 bytes, so in reads of 65,536 a pipe's fourth read still falls inside it. A
// count of -1 leaves that fault unset.
TEST(ArtSource, ReadFailuresAndAFileThatShrinks) {
  const std::string file = std::string(300'000, 'x') + "\x1A" + sauce_record({});
  struct Case {
    const char* what;
    bool sized;
    int fail_at, shrink_at;
    int error;
  } cases[] = {
      {"a file that fails", true, 4, -1, EIO},
      {"a pipe that fails", false, 4, -1, EIO},
      {"a file that shrinks while it plays", true, -1, 4, rt::file_shrank},
      {"a file that shrinks before the tail is read", true, -1, 1, rt::file_shrank},
  };
  for (const Case& c : cases) {
    MemoryInput in(file, c.sized, 65536);
    if (c.fail_at > 0) in.fail(c.fail_at);
    if (c.shrink_at > 0) in.shrink(c.shrink_at, 100'000);
    // The error may come from preparing or from playing; play() reports either in the same field.
    EXPECT_EQ(play(in, SauceMode::strip).error, c.error) << c.what;
  }
  // A pipe that ends early is just a shorter pipe.
  MemoryInput pipe(file, false, 65536);
  // A pipe has no size to fall short of, so ending at 100,000 bytes is no error. The record is
  // lost with the rest, and all that arrived is played as art.
  pipe.shrink(2, 100'000);
  Played p = play(pipe, SauceMode::strip);
  EXPECT_EQ(p.error, 0);
  EXPECT_EQ(p.bytes.size(), 100'000u);
}

}  // namespace
}  // namespace marquil::player
