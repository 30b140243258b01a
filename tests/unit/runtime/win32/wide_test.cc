#include <gtest/gtest.h>

#include "runtime/win32/wide.h"

namespace marquil::test {
namespace {

TEST(Wide, NamesGoBothWaysUnchanged) {
  struct Case {
    std::wstring utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {L"", ""},
      {L"story.txt", "story.txt"},
      {L"Gr\u00FC\u00DFe.txt",
       "Gr\xC3\xBC\xC3\x9F"
       "e.txt"},
      {L"\u2603 snow", "\xE2\x98\x83 snow"},
      {L"\xD834\xDD1E clef", "\xF0\x9D\x84\x9E clef"},  // a pair: U+1D11E
      // Lone surrogates, which Windows allows in a name, by their own
      // three bytes.
      {L"a\xD800z", "a\xED\xA0\x80z"},
      {L"a\xDFFFz", "a\xED\xBF\xBFz"},
      {L"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},  // the wrong way round: two lone ones
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::utf16_to_utf8(c.utf16), c.utf8);
    EXPECT_EQ(rt::utf8_to_utf16(c.utf8), c.utf16);
  }
}

TEST(Wide, BytesThatAreNoUtf8EachBecomeTheReplacementCharacter) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  };
  const Case cases[] = {
      {"\xFF", L"\xFFFD"},
      {"a\x80z", L"a\xFFFDz"},
      {"\xC3", L"\xFFFD"},                                // cut short at the end
      {"\xE2\x98z", L"\xFFFD\xFFFDz"},                    // cut short before a letter
      {"\xC0\xAF", L"\xFFFD\xFFFD"},                      // an overlong "/"
      {"\xE0\x80\xAF", L"\xFFFD\xFFFD\xFFFD"},            // another
      {"\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},  // past U+10FFFF
      {"\xF5\x80", L"\xFFFD\xFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::utf8_to_utf16(c.utf8), c.utf16) << c.utf8;
}

}  // namespace
}  // namespace marquil::test
