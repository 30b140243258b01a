/*
 * Checks the node that each kind and unit of device maps to, both in the default directory and in
 * one the caller names.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/posix/device_path.h"

namespace marquil::rt {
namespace {

TEST(DevicePaths, EachDeviceHasItsNodeInTheDirectoryGiven) {
  struct Case {
    Device device;
    std::string path;
  };
  const Case cases[] = {
      {{DeviceKind::console}, "/dev/tty"},     {{DeviceKind::null}, "/dev/null"},
      {{DeviceKind::serial, 0}, "/dev/ttyS0"}, {{DeviceKind::serial, 3}, "/dev/ttyS3"},
      {{DeviceKind::printer, 0}, "/dev/lp0"},  {{DeviceKind::printer, 2}, "/dev/lp2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(device_path(c.device), c.path) << c.path;
    // Dropping the four characters of "/dev" leaves the node with its slash, so "/dev/ttyS3"
    // becomes "devices/ttyS3".
    EXPECT_EQ(device_path(c.device, "devices"), "devices" + c.path.substr(4)) << c.path;
  }
}

}  // namespace
}  // namespace marquil::rt
