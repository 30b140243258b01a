// The files a web page is made of, built into the program by
// cmake/embed.cmake: the page's own template, script and style sheet
// (src/player/record/web/).
#pragma once

#include <string_view>

namespace marquil::player::web_assets {

extern const std::string_view page_html;
extern const std::string_view page_css;
extern const std::string_view page_js;

}  // namespace marquil::player::web_assets
