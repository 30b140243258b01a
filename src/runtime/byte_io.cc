/*
 * Drains a byte input into an output through one 64 KiB buffer.
 */
#include "runtime/byte_io.h"

#include <vector>

namespace marquil::rt {

int copy_to_end(ByteInput& input, ByteOutput& output) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const BytesRead r = input.read(buffer.data(), buffer.size());
    // A failed read also has count 0, so the error is tested first.
    if (r.error != 0) return r.error;
    if (r.count == 0) return 0;
    if (int e = output.write({buffer.data(), r.count})) return e;
  }
}

}  // namespace marquil::rt
