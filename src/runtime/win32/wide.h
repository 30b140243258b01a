// Names and texts between the program's UTF-8 and Windows' UTF-16.
//
// A Windows name may hold a lone surrogate, which is no character and has
// no UTF-8 form. It becomes the three bytes that UTF-8's pattern gives its
// number, and those bytes become it again, so that every name Windows
// allows comes back as it was (the form known as WTF-8). Bytes that are no
// UTF-8 at all each become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace marquil::rt {

std::string utf16_to_utf8(std::wstring_view text);
std::wstring utf8_to_utf16(std::string_view text);

}  // namespace marquil::rt
