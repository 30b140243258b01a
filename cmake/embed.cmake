# Turns text files into a C++ source that holds each as a std::string_view,
# so that a program carries them in its image and needs nothing at run time.
#
#   cmake -DSOURCE_DIR=top -DLIST=files.cmake -DOUTPUT=out.cc -P embed.cmake
#
# LIST sets EMBED_HEADER (the header that declares the views),
# EMBED_NAMESPACE, and EMBED_NAMES and EMBED_FILES (paths from SOURCE_DIR),
# one name for each file.
#
# The page's own script and style sheet lose their comments and their
# indentation on the way, as every page carries them: in a script, the
# lines that are a "//" comment, a comment after code that starts with two
# spaces, "// " (no string of the page's holds that), blank lines, and the
# spaces around an operator (" = ", " && "), after a comma, a semicolon, a
# colon, "if" and ")", and before "{" (no string of the page's holds any of
# them but " / ", which stays), and the line ends after ";", "{" and ","
# (the others stay, so that no statement runs into the next); in a style
# sheet, its "/* */" comments, its line ends and the spaces around its
# punctuation.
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
  if(file MATCHES "\\.js$")
    string(PREPEND content "\n")
    string(REGEX REPLACE "\n[ ]*//[^\n]*" "" content "${content}")
    string(REGEX REPLACE "  +// [^\n]*" "" content "${content}")
    string(REGEX REPLACE "\n[ ]+" "\n" content "${content}")
    string(REGEX REPLACE "\n\n+" "\n" content "${content}")
    string(REGEX REPLACE "^\n" "" content "${content}")
    string(REGEX REPLACE " (===|!==|==|\\+=|-=|\\*=|\\|=|&=|=>|&&|\\|\\||>>>|>>|<<|<=|>=|[=?:+*<>|&%-]) " "\\1"
                         content "${content}")
    string(REGEX REPLACE "(if|for|while|switch) \\(" "\\1(" content "${content}")
    string(REGEX REPLACE "([,;:]) " "\\1" content "${content}")
    string(REGEX REPLACE "(\\)|else|try) {" "\\1{" content "${content}")
    string(REGEX REPLACE "} (else|catch)" "}\\1" content "${content}")
    string(REGEX REPLACE "\\) ([A-Za-z_$])" ")\\1" content "${content}")
    string(REGEX REPLACE "([;{,])\n" "\\1" content "${content}")
  elseif(file MATCHES "\\.css$")
    set(shrunk "")
    string(FIND "${content}" "/*" open)
    while(NOT open EQUAL -1)
      string(SUBSTRING "${content}" 0 ${open} before)
      string(APPEND shrunk "${before}")
      string(SUBSTRING "${content}" ${open} -1 content)
      string(FIND "${content}" "*/" close)
      if(close EQUAL -1)
        message(FATAL_ERROR "${file}: a comment that does not end")
      endif()
      math(EXPR close "${close} + 2")
      string(SUBSTRING "${content}" ${close} -1 content)
      string(FIND "${content}" "/*" open)
    endwhile()
    string(APPEND shrunk "${content}")
    string(REGEX REPLACE "\n[ ]+" "\n" content "${shrunk}")
    string(REGEX REPLACE "\n\n+" "\n" content "${content}")
    string(REGEX REPLACE " *([{}:;,]) *" "\\1" content "${content}")
    string(REGEX REPLACE "\n" "" content "${content}")
    string(REGEX REPLACE "^\n+" "" content "${content}")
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
