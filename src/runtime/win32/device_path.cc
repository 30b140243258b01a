/*
 * Builds the name from the device's kind, raising the zero-based unit by one: serial unit 0 gives
 * \\.\COM1.
 */
#include "runtime/win32/device_path.h"

namespace marquil::rt {

std::wstring device_path(const Device& device, bool reading) {
  const std::wstring unit = std::to_wstring(device.unit + 1);
  switch (device.kind) {
    case DeviceKind::console:
      return reading ? L"CONIN$" : L"CONOUT$";
    case DeviceKind::null:
      return L"NUL";
    case DeviceKind::serial:
      return L"\\\\.\\COM" + unit;
    case DeviceKind::printer:
      return L"\\\\.\\LPT" + unit;
  }
  return {};
}

}  // namespace marquil::rt
