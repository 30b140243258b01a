/*
 * Joins the directory and a node name chosen by kind; the unit is appended as it stands, so serial
 * unit 0 gives /dev/ttyS0.
 */
#include "runtime/posix/device_path.h"

namespace marquil::rt {

std::string device_path(const Device& device, std::string_view directory) {
  std::string p(directory);
  switch (device.kind) {
    case DeviceKind::console:
      return p + "/tty";
    case DeviceKind::null:
      return p + "/null";
    case DeviceKind::serial:
      return p + "/ttyS" + std::to_string(device.unit);
    case DeviceKind::printer:
      return p + "/lp" + std::to_string(device.unit);
  }
  return {};
}

}  // namespace marquil::rt
