# The Debian package: `cpack -G DEB` in a release build directory makes
# marquil_<version>_<arch>.deb from everything the install rules install.
# Manual pages are compressed on the way in (stage.cmake), so a
# new program and its page need only their own install() rules.

set(MARQUIL_MAINTAINER "MARQUIL maintainers <marquil@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README shows its pictures and links its documents by their relative
# paths, and its examples play the sample text where Debian keeps a
# package's examples.
install(FILES doc/linux.md doc/performance.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)
install(FILES doc/title.gif doc/title.png doc/web.png doc/pc-screen-raw.png doc/pc-screen-pc.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)
install(FILES sample/marquil.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# Debian wants a native package's changelog as changelog.gz, compressed
# with gzip -9n: no name or time stamp in it, so the bytes repeat.
set(MARQUIL_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${MARQUIL_CHANGELOG_GZ}
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${MARQUIL_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(marquil_changelog ALL DEPENDS ${MARQUIL_CHANGELOG_GZ})
install(FILES ${MARQUIL_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marquil)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/stage.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MARQUIL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "play a text file as an ANSI marquee")
set(CPACK_PACKAGE_DESCRIPTION
    "MARQUIL writes a stream of ANSI escape sequences and code page 437
characters that clears the screen, draws a title picture (a banner, a
signature in random colours and a frame of coloured blocks) and then feeds
a text file, two characters a step, through a 40-column bar that scrolls
to the left. The stream goes to the terminal, a serial line, a pipe or a
file to be played back later. A key press at the terminal ends the run.
.
The package holds marquil and marq286, the same program built for the
baseline and for the next instruction-set level, and marqplay, which plays
a recorded stream at the speed of its line, shows code page 437 right on a
UTF-8 terminal and writes asciicast recordings for the web.")

include(CPack)
