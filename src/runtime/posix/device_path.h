// The Linux device that a device name stands for.
#pragma once

#include <string>
#include <string_view>

#include "runtime/device_name.h"

namespace marquil::rt {

// The node in the given device directory: the console is the controlling
// terminal (tty), NUL is null, COMn is ttyS(n-1) and LPTn is lp(n-1).
std::string device_path(const Device& device, std::string_view directory = "/dev");

}  // namespace marquil::rt
