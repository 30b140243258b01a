/*
 * Opens inputs and outputs over the host's own maps, noting each opening in `calls` before it can
 * fail. Inputs read a copy of the stored bytes, while outputs write straight into map entries, so
 * the host must outlive them.
 */
#include "support/fake_host.h"

#include <cerrno>

#include "support/memory_input.h"

namespace marquil::test {

rt::Opened<rt::ByteInput> FakeHost::open_input(const std::string& name) {
  calls.push_back("open " + name);
  auto found = files.find(file_of(name));
  if (found == files.end()) return {nullptr, ENOENT};
  const HostFile& f = found->second;
  auto input = std::make_unique<MemoryInput>(f.bytes, f.sized, 4096);
  if (f.fail_at_read > 0) input->fail(f.fail_at_read, f.fail_with);
  return {std::move(input), 0};
}

rt::Opened<rt::ByteInput> FakeHost::spool_input(rt::ByteInput& input) {
  calls.push_back("spool");
  std::string copy;
  char buffer[4096];
  // A 5000-byte file from open_input() gives 4096, 904, then 0 bytes, so a failure set at read 3
  // still fails the spool.
  for (;;) {
    rt::BytesRead r = input.read(buffer, sizeof buffer);
    if (r.error != 0) return {nullptr, r.error};
    if (r.count == 0) break;
    copy.append(buffer, r.count);
  }
  return {std::make_unique<MemoryInput>(std::move(copy), true), 0};
}

rt::Opened<rt::ByteOutput> FakeHost::create_output(const std::string& name) {
  calls.push_back("create " + name);
  if (create_error != 0) return {nullptr, create_error};
  // Empties what an earlier output of this name received; the stream's reference survives later
  // map insertions, but not erasing the entry.
  return {std::make_unique<StringOutput>(outputs[name] = ""), 0};
}

rt::Opened<rt::AtomicOutput> FakeHost::create_atomic_output(const std::string& name) {
  rt::Opened<rt::ByteOutput> opened = create_output(name);
  if (opened.error != 0) return {nullptr, opened.error};
  return {std::make_unique<CommittedOutput>(std::move(opened.stream), committed[name] = false), 0};
}

bool FakeHost::same_file(const std::string& output, const std::string& input) {
  if (output == "-") return false;
  const std::string file = file_of(output);
  // The count comes first because at() throws for an absent name.
  return files.count(file) > 0 && files.at(file).sized && file == file_of(input);
}

rt::Keyboard* FakeHost::take_keyboard() {
  keyboard_taken = true;
  return &keyboard;
}

std::string FakeHost::file_of(const std::string& name) const {
  // Follows one link only: a link to another link stops at that second name.
  auto link = links.find(name);
  return link != links.end() ? link->second : name;
}

}  // namespace marquil::test
