/*
 * Keeps a pointer to the platform in force, so the installed object must outlive its use.
 */
#include "runtime/platform.h"

namespace marquil::rt {

namespace {
Platform* installed = nullptr;
}

const volatile sig_atomic_t Platform::always_up = 1;

Platform& platform() { return *installed; }
void install_platform(Platform& p) { installed = &p; }

}  // namespace marquil::rt
