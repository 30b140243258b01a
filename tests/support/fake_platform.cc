/*
 * Runs the program against files held in memory. Opening adds an entry to `handles_` with its own
 * read position, while the FakeFile behind it is shared by name. Handles are indexes and closed
 * entries stay in place, so numbers are not used again. `run` installs the platform before the
 * reset and the program, and gets the exit code from the exception that exit_process throws.
 */
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/program.h"
#include "driver/state.h"
#include "runtime/image.h"

namespace marquil::test {

FakePlatform::FakePlatform() {
  stdin_file().device = true;
  stdout_file().device = true;
  screen.device = true;
}

rt::OpenResult FakePlatform::open(std::string_view name, const char* standard_name, bool standard_open, bool writing) {
  FakeFile* f;
  bool standard = name.empty();
  std::string key = standard ? standard_name : std::string(name);
  calls.push_back((writing ? "open_write " : "open_read ") + key);
  if (standard) {
    if (!standard_open) return {-1, 6};
    // The entry keeps this pointer; a map's nodes stay put as others are added, but erasing a file
    // would leave its handles dangling.
    f = &files[standard_name];
  } else {
    auto it = files.find(std::string(name));
    if (it == files.end()) {
      if (!writing) return {-1, 2};
      it = files.emplace(std::string(name), FakeFile{}).first;
    }
    f = &it->second;
    if (f->open_result != 0) return {-1, f->open_result};
    // Only the bytes go: `writes` still lists the groups from earlier openings.
    if (writing && !f->device) f->bytes.clear();
  }
  handles_.push_back({f, 0, standard, key});
  return {static_cast<int>(handles_.size() - 1), 0, f->device, writing && f->discards};
}

rt::OpenResult FakePlatform::open_read(std::string_view name) { return open(name, "<stdin>", stdin_open, false); }

rt::OpenResult FakePlatform::open_write(std::string_view name) { return open(name, "<stdout>", stdout_open, true); }

std::optional<std::uint64_t> FakePlatform::regular_file_left(int handle) {
  const Open& h = handles_.at(static_cast<std::size_t>(handle));
  if (h.file == nullptr || h.file->device) return std::nullopt;
  return h.file->bytes.size() - h.read_pos;
}

void FakePlatform::reserve(int handle, std::uint64_t bytes) {
  handles_.at(static_cast<std::size_t>(handle)).file->reserved.push_back(bytes);
}

rt::OpenResult FakePlatform::open_screen() {
  handles_.push_back({&screen, 0, true, "<screen>"});
  return {static_cast<int>(handles_.size() - 1), 0, true};
}

rt::ReadResult FakePlatform::read(int handle, char* buffer, std::size_t size) {
  Open& h = handles_.at(static_cast<std::size_t>(handle));
  std::size_t left = h.file->bytes.size() - h.read_pos;
  // The failure waits for read_limit: with limit 10, enough bytes and reads of 8, the reads give
  // 8, then 2, then the error. A file shorter than the limit just ends.
  if (h.file->read_result != 0) {
    if (h.read_pos >= h.file->read_limit) return {0, h.file->read_result};
    left = std::min(left, h.file->read_limit - h.read_pos);
  }
  std::size_t n = std::min(size, left);
  const std::vector<std::size_t>& sizes = h.file->read_sizes;
  // The counter belongs to the handle, so each opening starts the cycle anew: sizes 3 and 1 cap
  // the reads at 3, 1, 3, 1.
  if (!sizes.empty()) n = std::min(n, sizes[h.reads++ % sizes.size()]);
  std::copy_n(h.file->bytes.data() + h.read_pos, n, buffer);
  h.read_pos += n;
  return {n, 0};
}

std::uint16_t FakePlatform::write(int handle, const char* data, std::size_t size) {
  Open& h = handles_.at(static_cast<std::size_t>(handle));
  FakeFile& f = *h.file;
  // A write that would pass the limit is refused whole, with nothing stored; one that ends exactly
  // on it succeeds.
  if (f.bytes.size() + size > f.write_limit) return f.write_result;
  f.bytes.append(data, size);
  f.writes.emplace_back(data, size);
  return 0;
}

std::uint16_t FakePlatform::close(int handle) {
  Open& h = handles_.at(static_cast<std::size_t>(handle));
  calls.push_back("close " + h.name);
  std::uint16_t result = h.file->close_result;
  // A standard entry or the screen keeps its file after a close; for others the null file is what
  // open_handles counts as closed.
  if (!h.standard) h.file = nullptr;
  return result;
}

std::uintptr_t FakePlatform::code_offset(const void* address) { return rt::image_offset(address); }

int FakePlatform::open_handles() const {
  return static_cast<int>(
      std::count_if(handles_.begin(), handles_.end(), [](const Open& h) { return h.file != nullptr && !h.standard; }));
}

bool FakePlatform::is_utf8_terminal(int handle) {
  const Open& h = handles_.at(static_cast<std::size_t>(handle));
  return stdout_utf8_terminal && h.file == &stdout_file();
}

bool FakePlatform::poll_key() {
  ++key_tests;
  return key_at_test != 0 && key_tests >= key_at_test;
}

int run(FakePlatform& p) {
  rt::install_platform(p);
  reset_program_state();
  try {
    run_program();
  } catch (const ProcessExit& e) {
    return e.code;
  }
}

std::vector<std::string> run_groups(const std::string& line, const std::string& input) {
  FakePlatform p;
  p.line = line;
  p.files["in.txt"].bytes = input;
  p.files["out"].device = true;
  // A wrong exit code marks the test failed but does not stop it, so the groups written so far
  // still come back.
  EXPECT_EQ(run(p), 0);
  return p.files["out"].writes;
}

}  // namespace marquil::test
