# Turns text files into a C++ source that holds each as a std::string_view,
# so that a program carries them in its image and needs nothing at run time.
#
#   cmake -DSOURCE_DIR=top -DLIST=files.cmake -DOUTPUT=out.cc -P embed.cmake
#
# LIST sets EMBED_HEADER (the header that declares the views),
# EMBED_NAMESPACE, and EMBED_NAMES and EMBED_FILES (paths from SOURCE_DIR),
# one name for each file.
#
# Two changes are made on the way, for scripts that go inside a page:
#  - A closing "//# sourceMappingURL=" line goes: no map comes with them.
#  - An ES module (.mjs) ends with "export{NAME as EXPORTED};", which
#    becomes "globalThis.EXPORTED=NAME;": the page runs it as an inline
#    module script, which nothing can import from, and takes EXPORTED from
#    there. A module that does not end so stops the build.
include(${LIST})
list(LENGTH EMBED_NAMES count)
math(EXPR last "${count} - 1")
set(text "// Made by cmake/embed.cmake from the files named below: edit those.\n")
string(APPEND text "#include \"${EMBED_HEADER}\"\n\nnamespace ${EMBED_NAMESPACE} {\n\nnamespace {\n\n")
set(views "")
# Twenty bytes a row.
string(REPEAT "[0-9a-f]" 40 row)
set(row "(${row})")
foreach(i RANGE ${last})
  list(GET EMBED_NAMES ${i} name)
  list(GET EMBED_FILES ${i} file)
  file(READ "${SOURCE_DIR}/${file}" content)
  string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" content "${content}")
  if(file MATCHES "\\.mjs$")
    set(export "export{([A-Za-z0-9_$]+) as ([A-Za-z0-9_$]+)};")
    if(NOT content MATCHES "${export}\n$")
      message(FATAL_ERROR "${file} does not end with export{NAME as EXPORTED};")
    endif()
    string(REGEX REPLACE "${export}\n$" "globalThis.\\2=\\1;\n" content "${content}")
  endif()
  file(WRITE "${OUTPUT}.part" "${content}")
  file(READ "${OUTPUT}.part" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "${row}" "\\1\n" bytes "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(APPEND text "// ${file}, ${size} bytes\nconstexpr unsigned char ${name}_bytes[] = {\n${bytes}};\n\n")
  string(APPEND views "const std::string_view ${name}(reinterpret_cast<const char*>(${name}_bytes), sizeof ${name}_bytes);\n")
endforeach()
string(APPEND text "}  // namespace\n\n${views}\n}  // namespace ${EMBED_NAMESPACE}\n")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new" "${OUTPUT}.part")
