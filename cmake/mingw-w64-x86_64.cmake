# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix
# thread model, whose C++ library has std::thread and std::mutex):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MARQUIL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MARQUIL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MARQUIL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MARQUIL_MINGW_PREFIX}-windres)

# Headers and libraries come from the cross tree only; programs run here.
set(CMAKE_FIND_ROOT_PATH /usr/${MARQUIL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
