// Device nodes of a test's own, made in its folder, so that no test touches
// the machine's /dev. Making a node takes root; attaching a loop device
// also takes a kernel that allows it. Where either is refused, the test
// that needs it is skipped.
#pragma once

#include <string>
#include <vector>

namespace marquil::test {

// Makes a character device node, readable and writable by all, so that a
// test has its own /dev/null (1, 3), /dev/zero (1, 5) or /dev/full (1, 7).
// False where nodes cannot be made.
bool make_character_device(const std::string& path, unsigned major, unsigned minor);

// A loop device over a file of the test's own, with block device nodes for
// it (for their owner only) at the paths given, detached again at the end.
class LoopDevice {
 public:
  LoopDevice(const std::string& image, const std::vector<std::string>& nodes);
  ~LoopDevice();
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  // True when it is there with all its nodes.
  bool ready() const { return refusal_.empty(); }
  // Why it is not: losetup's own words, or the node that could not be made.
  const std::string& refusal() const { return refusal_; }

 private:
  std::string device_, refusal_;
};

}  // namespace marquil::test
