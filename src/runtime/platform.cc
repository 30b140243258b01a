#include "runtime/platform.h"

namespace marquil::rt {

namespace {
Platform* installed = nullptr;
}

Platform& platform() { return *installed; }
void install_platform(Platform& p) { installed = &p; }

}  // namespace marquil::rt
