#include "support/device_nodes.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "support/child.h"

namespace marquil::test {

bool make_character_device(const std::string& path, unsigned major, unsigned minor) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0) return false;
  return ::chmod(path.c_str(), 0666) == 0;
}

LoopDevice::LoopDevice(const std::string& image) {
  RunOptions attach;
  attach.args = {"--find", "--show", image};
  RunResult r = run_child("/usr/sbin/losetup", attach);
  if (r.exit_code != 0) {
    refusal_ = r.err;
    return;
  }
  device_ = r.out.substr(0, r.out.find('\n'));
  struct stat st;
  if (::stat(device_.c_str(), &st) == 0) number_ = st.st_rdev;
}

LoopDevice::~LoopDevice() {
  if (!attached()) return;
  RunOptions o;
  o.args = {"--detach", device_};
  run_child("/usr/sbin/losetup", o);
}

bool LoopDevice::make_node(const std::string& path) const {
  return attached() && number_ != 0 && ::mknod(path.c_str(), S_IFBLK | 0600, number_) == 0;
}

}  // namespace marquil::test
