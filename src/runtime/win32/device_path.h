// The names by which Windows opens the program's devices.
#pragma once

#include <string>

#include "runtime/device_name.h"

namespace marquil::rt {

// CONIN$ (for reading) or CONOUT$ for the console, NUL, and \\.\COMn and
// \\.\LPTn for the ports: AUX is COM1 and PRN is LPT1.
std::wstring device_path(const Device& device, bool reading);

}  // namespace marquil::rt
