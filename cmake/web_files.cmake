# The files a marqplay web page is made of, for cmake/embed.cmake: the
# page's own template, style sheet and script. Paths are from the source
# tree's top.
set(EMBED_HEADER player/record/web_assets.h)
set(EMBED_NAMESPACE marquil::player::web_assets)
set(EMBED_NAMES page_html page_css page_js)
set(EMBED_FILES src/player/record/web/page.html src/player/record/web/page.css src/player/record/web/page.js)
