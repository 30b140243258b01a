#include "driver/program.h"
#include "runtime/platform.h"
#include "runtime/posix/posix_platform.h"

int main(int argc, char** argv) {
  static marquil::rt::PosixPlatform posix(argc, argv);
  posix.start();
  marquil::rt::install_platform(posix);
  marquil::run_program();
}
