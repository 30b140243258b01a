# Turns files into a C++ source that holds each as a std::string_view, so
# that a program carries them in its image and needs nothing at run time.
#
#   cmake -DSOURCE_DIR=top -DLIST=files.cmake -DOUTPUT=out.cc -P embed.cmake
#
# LIST sets EMBED_HEADER (the header that declares the views),
# EMBED_NAMESPACE, and EMBED_NAMES and EMBED_FILES (paths from SOURCE_DIR),
# one name for each file.
#
# A script's closing "//# sourceMappingURL=" line goes: a page that embeds
# the script has no map beside it.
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
  file(READ "${SOURCE_DIR}/${file}" hex HEX)
  # "\n//# sourceMappingURL=" in hexadecimal, found at a byte's start.
  string(FIND "${hex}" "0a2f2f2320736f757263654d617070696e6755524c3d" map REVERSE)
  if(map GREATER_EQUAL 0)
    math(EXPR odd "${map} % 2")
    if(odd EQUAL 0)
      string(SUBSTRING "${hex}" 0 ${map} hex)
      string(APPEND hex "0a")
    endif()
  endif()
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
file(REMOVE "${OUTPUT}.new")
