# The files a marqplay web page is made of, for cmake/embed.cmake: the
# page's own template, style sheet and script, and xterm.js with its style
# sheet and its WebGL renderer. Paths are from the source tree's top.
set(EMBED_HEADER player/record/web_assets.h)
set(EMBED_NAMESPACE marquil::player::web_assets)
set(EMBED_NAMES page_html page_css page_js xterm_js xterm_css webgl_js)
set(EMBED_FILES src/player/record/web/page.html src/player/record/web/page.css src/player/record/web/page.js
                third_party/xterm/xterm.mjs third_party/xterm/xterm.css third_party/xterm/addon-webgl.mjs)
