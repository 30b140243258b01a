/*
 * Character nodes come straight from mknod, while loop devices are attached and detached by
 * losetup, run as a child.
 */
#include "support/device_nodes.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "support/child.h"

namespace marquil::test {

bool make_character_device(const std::string& path, unsigned major, unsigned minor) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0) return false;
  // The umask cuts mknod's mode: under 022, 0666 becomes 0644.
  return ::chmod(path.c_str(), 0666) == 0;
}

LoopDevice::LoopDevice(const std::string& image, const std::vector<std::string>& nodes) {
  RunOptions attach;
  attach.args = {"--find", "--show", image};
  RunResult r = run_child("/usr/sbin/losetup", attach);
  if (r.exit_code != 0) {
    refusal_ = "losetup may not attach a loop device here: " + r.err;
    return;
  }
  device_ = r.out.substr(0, r.out.find('\n'));
  struct stat st;
  if (::stat(device_.c_str(), &st) != 0) refusal_ = "no " + device_;
  // The first refusal stops further nodes, and keeps st unread when stat failed.
  for (const std::string& node : nodes)
    if (refusal_.empty() && ::mknod(node.c_str(), S_IFBLK | 0600, st.st_rdev) != 0) refusal_ = "no node " + node;
}

LoopDevice::~LoopDevice() {
  // Attached but lacking a node, the device still has its path here and is detached.
  if (device_.empty()) return;
  RunOptions o;
  o.args = {"--detach", device_};
  run_child("/usr/sbin/losetup", o);
}

}  // namespace marquil::test
