// The parser: the events of a stream, whatever its pieces, and its
// shortcut held to its plain reader.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "player/screen/parser.h"

namespace marquil::player {
namespace {

// The events of an input in pieces of `piece` bytes (from `seed` when 0),
// written out as text, the finish included.
std::string events(const std::string& in, ScreenText text, std::size_t piece, std::uint32_t seed, bool shortcuts) {
  Parser parser(text);
  parser.shortcuts(shortcuts);
  std::mt19937 random(seed);
  // Runs of text are cut where the pieces are: they are joined again.
  std::string out;
  bool after_text = false;
  auto note = [&](const Event& e) {
    if (e.kind == Event::Kind::none) return;
    const bool joining = e.kind == Event::Kind::text && after_text;
    after_text = e.kind == Event::Kind::text;
    switch (e.kind) {
      case Event::Kind::none:
        return;
      case Event::Kind::text:
        if (joining) out.pop_back();
        out += (joining ? "" : "text[") + std::string(e.text, e.size) + "]";
        return;
      case Event::Kind::character:
        out += "char[" + std::to_string(e.character) + "]";
        return;
      case Event::Kind::control:
        out += "ctl[" + std::to_string(e.byte) + (e.whole ? "]" : "-]");
        return;
      case Event::Kind::end:
        out += "end";
        return;
      case Event::Kind::sequence: {
        const Sequence& s = *e.sequence;
        out += "seq[" + std::string(1, static_cast<char>(s.final_byte));
        for (std::size_t i = 0; i < std::min(s.count, Sequence::max_params); ++i)
          out += " " + std::to_string(s.params[i]);
        out += " given " + std::to_string(s.given) + (s.private_marker ? " ?" : "") +
               (s.malformed ? " malformed" : "") + (s.broken ? " broken" : "") +
               (s.intermediates > 0 ? " i" + std::string(1, static_cast<char>(s.intermediate)) : "") +
               (s.plain ? " plain" : "") + (s.whole ? " whole" : "") + " raw " + std::string(s.raw) + "]";
        return;
      }
    }
  };
  for (std::size_t at = 0; at < in.size();) {
    const std::size_t n = piece > 0 ? piece : 1 + random() % 40;
    const std::string part = in.substr(at, n);  // a copy: nothing is read past its end
    at += part.size();
    parser.new_piece();
    for (const char *p = part.data(), *end = p + part.size(); p < end;) {
      note(parser.next(p, end));
    }
  }
  note(parser.finish());
  return out;
}

TEST(Parser, ReadsTextControlsSequencesAndCharacters) {
  struct Case {
    const char* in;
    ScreenText text;
    const char* events;
  } cases[] = {
      {"ab\x03\r\n\x1b[1;31mc\x1a", ScreenText::cp437,
       "text[ab\x03]ctl[13]ctl[10]seq[m 1 31 given 3 plain raw \x1b[1;31m]text[c]end"},
      {"\xC3\xA9\xE2\x96x\xFF\xDB", ScreenText::utf8, "char[233]char[65533]text[x]char[65533]char[65533]"},
      {"\xC3\xA9\xDB", ScreenText::bytes, "text[\xC3\xA9\xDB]"},
      // A C1 control, which a terminal would act on (U+009B begins a
      // sequence), is no character to show; U+00A0 is.
      {"\xC2\x9B"
       "1m\xC2\x80\xC2\xA0",
       ScreenText::utf8, "char[65533]text[1m]char[65533]char[160]"},
      // A byte that cannot go on with a sequence or a character is read
      // again as text: not whole.
      {"\x1b[3\r\x1b(\b\xE2\r", ScreenText::utf8, "ctl[13-]ctl[8-]char[65533]ctl[13-]"},
      {"\x1b"
       "7\x1b[",
       ScreenText::cp437, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    const std::string got = (events(c.in, c.text, 1000, 0, false));
    EXPECT_EQ(got, c.events);
  }
  const std::string odd =
      (events("\x1b[?25l\x1b[2;3*r\x1b[5:1m\x1b[1 ;2q\x1b[0;000005m", ScreenText::cp437, 1000, 0, false));
  EXPECT_NE(odd.find("seq[l 25 given 1 ?"), std::string::npos) << odd;
  EXPECT_NE(odd.find("seq[r 2 3 given 3 i*"), std::string::npos) << odd;
  EXPECT_NE(odd.find("malformed"), std::string::npos) << odd;
  EXPECT_NE(odd.find("broken"), std::string::npos) << odd;
  // Six digits: no plain sequence, though its number is 5.
  EXPECT_NE(odd.find("seq[m 0 5 given 3 raw"), std::string::npos) << odd;
}

// Art-shaped input: the sequences MARQUIL and art use, cut short, with
// markers and intermediates, text of every byte and UTF-8.
std::string random_input(std::uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  static const char* const pieces[] = {"\x1b[11;20H",  "\x1b[2P",    "\x1b[0;1;31m", "\x1b[m", "\x1b[5A",
                                       "\x1b[?7h",     "\x1b[0;6*r", "\x1b[1;2",     "\x1b(",  "\x1b[;H",
                                       "\x1b[123456C", "\x1b[1 q",   "\x1b[3;4;5H",  " \b",    "\r\n",
                                       "\xC3\xA9",     "\xE2\x96",   "\x1a",         "\t\a",   "\x1b[K"};
  std::string in;
  for (unsigned i = 0, n = 50 + pick(400); i < n; ++i) {
    if (pick(3) == 0) {
      in += static_cast<char>(pick(256));
    } else {
      in += pieces[pick(std::size(pieces))];
    }
  }
  return in;
}

TEST(Parser, ItsShortcutGivesWhatItsPlainReaderGives) {
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    const std::string in = random_input(seed);
    for (ScreenText text : {ScreenText::cp437, ScreenText::utf8}) {
      for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{17}, in.size()}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", pieces of " + std::to_string(piece));
        const std::string plain = events(in, text, piece, seed, false);
        ASSERT_EQ(events(in, text, piece, seed, true), plain);
        // And whatever the pieces, the same events but for their being
        // whole.
        auto loose = [](std::string e) {
          for (std::size_t at; (at = e.find(" whole")) != std::string::npos;) e.erase(at, 6);
          return e;
        };
        ASSERT_EQ(loose(plain), loose(events(in, text, in.size(), seed, false)));
      }
    }
  }
}

}  // namespace
}  // namespace marquil::player
