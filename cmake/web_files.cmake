# The files a marqplay web page is made of, for cmake/embed.cmake: the
# page's own template, style sheet and script, and xterm.js with its style
# sheet and its WebGL renderer. Paths are from the source tree's top.
set(EMBED_HEADER player/web_assets.h)
set(EMBED_NAMESPACE marquil::player::web_assets)
set(EMBED_NAMES page_html page_css page_js xterm_js xterm_css webgl_js)
set(EMBED_FILES src/player/web/page.html src/player/web/page.css src/player/web/page.js
                third_party/xterm/xterm.mjs third_party/xterm/xterm.css third_party/xterm/addon-webgl.mjs)
