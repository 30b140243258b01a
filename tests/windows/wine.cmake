# The Windows build, made from the same sources by mingw-w64 into a build
# folder of its own, and its tests under Wine: the unit tests built for
# Windows, the programs' streams and reports beside the Linux build's, and
# the console in tmux; and the zip that scripts/windows.sh makes. Left out where the cross compiler, Wine or
# GoogleTest's sources are missing (scripts/deps.sh test installs them).
find_program(MARQUIL_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(MARQUIL_WINE wine)
set(MARQUIL_GTEST_SOURCE /usr/src/googletest)
if(NOT MARQUIL_MINGW_CXX OR NOT MARQUIL_WINE OR NOT EXISTS ${MARQUIL_GTEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No mingw-w64, Wine or GoogleTest's sources: the Windows build and its tests are left out")
  return()
endif()

include(ExternalProject)
set(windows_build ${CMAKE_BINARY_DIR}/windows)
set(windows_programs ${windows_build}/marquil.exe ${windows_build}/marq286.exe)
set(windows_player ${windows_build}/marqplay.exe)
ExternalProject_Add(marquil_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${windows_build}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DMARQUIL_TESTS=ON
    -DMARQUIL_WERROR=${MARQUIL_WERROR}
    -DMARQUIL_GTEST_SOURCE=${MARQUIL_GTEST_SOURCE}
  # The sources are ours: every build looks at them again.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${windows_programs} ${windows_player} ${windows_build}/tests/unit_tests.exe ${windows_build}/tests/console_state.exe)

set(wine_sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine.sh)
add_test(NAME windows.unit_tests COMMAND bash ${wine_sh} once ${windows_build}/tests/unit_tests.exe)

# One test of the whole program, not one a case: the Wine prefix it makes
# once takes several seconds.
file(GLOB windows_sources CONFIGURE_DEPENDS windows/*.cc)
add_executable(windows_tests ${windows_sources})
find_package(PNG REQUIRED)
target_link_libraries(windows_tests PRIVATE marquil_test_support GTest::gtest_main PNG::PNG)
target_compile_definitions(windows_tests PRIVATE
  MARQUIL_EXE="${windows_build}/marquil.exe"
  MARQ286_EXE="${windows_build}/marq286.exe"
  MARQPLAY_EXE="${windows_player}"
  WINE_SH="${wine_sh}")
add_dependencies(windows_tests marquil_windows marquil marq286 marqplay)
add_test(NAME windows.e2e COMMAND windows_tests)

add_test(NAME windows.console COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_test.sh ${windows_programs}
                                      ${windows_player} ${windows_build}/tests/console_state.exe)
set_tests_properties(windows.unit_tests windows.e2e windows.console PROPERTIES TIMEOUT 600)
set_tests_properties(windows.console PROPERTIES RESOURCE_LOCK tmux)

# The zip, from a release build of its own.
add_test(NAME package.windows_zip
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/windows_zip_test.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(package.windows_zip PROPERTIES TIMEOUT 900 PROCESSORS 4)
