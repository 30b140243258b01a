# The Windows build's tests: the unit tests, cross-compiled for Windows,
# with GoogleTest built from its sources (Debian's googletest package).
# tests/windows/wine.cmake runs them under Wine from the Linux build. The
# tests that need POSIX (a child process, a terminal, a file descriptor)
# are left out: those under unit/runtime/posix/, and every file that
# includes a POSIX header or the child-process runner.
set(MARQUIL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the Windows tests")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${MARQUIL_GTEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its code is not ours to keep free of warnings.
foreach(target gtest gtest_main)
  target_compile_options(${target} PRIVATE -w)
  target_link_options(${target} INTERFACE -static)
endforeach()

set(posix_only "#include [<\"](unistd|fcntl|poll|termios|sys/[a-z]+)\\.h[>\"]|support/child\\.h|support/vt_screen\\.h")
function(portable_sources out)
  set(kept)
  foreach(source ${ARGN})
    file(STRINGS ${source} posix REGEX "${posix_only}")
    if(NOT posix)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

file(GLOB support_sources CONFIGURE_DEPENDS support/*.cc)
portable_sources(support_sources ${support_sources})
add_library(marquil_test_support STATIC ${support_sources})
target_include_directories(marquil_test_support PUBLIC . ../src)
target_link_libraries(marquil_test_support PUBLIC marquil_core gtest)
target_compile_definitions(marquil_test_support PUBLIC MARQUIL_VERSION="${PROJECT_VERSION}")

file(GLOB_RECURSE unit_sources CONFIGURE_DEPENDS unit/*_test.cc)
list(FILTER unit_sources EXCLUDE REGEX "/unit/runtime/posix/")
portable_sources(unit_sources ${unit_sources})
add_executable(unit_tests ${unit_sources})
target_link_libraries(unit_tests PRIVATE marquil_test_support marqplay_core gtest_main)
target_link_options(unit_tests PRIVATE -static)

# The console test's own look at the console from inside it.
add_executable(console_state windows/probe/console_state.cc)
target_link_options(console_state PRIVATE -static)
