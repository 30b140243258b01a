// Device nodes of a test's own, made in its folder, so that no test touches
// the machine's /dev. Making a node takes root; attaching a loop device
// also takes a kernel that allows it. Where either is refused, the test
// that needs it is skipped.
#pragma once

#include <sys/types.h>

#include <string>

namespace marquil::test {

// Makes a character device node, readable and writable by all, so that a
// test has its own /dev/null (1, 3), /dev/zero (1, 5) or /dev/full (1, 7).
// False where nodes cannot be made.
bool make_character_device(const std::string& path, unsigned major, unsigned minor);

// A loop device over a file of the test's own, detached again at the end.
class LoopDevice {
 public:
  explicit LoopDevice(const std::string& image);
  ~LoopDevice();
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  bool attached() const { return !device_.empty(); }
  // Why it could not be attached: losetup's own words.
  const std::string& refusal() const { return refusal_; }
  // Makes a block device node for it, for its owner only; false when none
  // could be made.
  bool make_node(const std::string& path) const;

 private:
  std::string device_, refusal_;
  dev_t number_ = 0;
};

}  // namespace marquil::test
