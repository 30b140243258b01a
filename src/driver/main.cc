#include "driver/program.h"
#include "runtime/platform.h"
#ifdef _WIN32
#include "runtime/win32/win32_platform.h"
#else
#include "runtime/posix/posix_platform.h"
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
  // The command line is read as Windows keeps it, in UTF-16.
  static marquil::rt::Win32Platform system;
#else
  static marquil::rt::PosixPlatform system(argc, argv);
#endif
  system.start();
  marquil::rt::install_platform(system);
  marquil::run_program();
}
