// An output that keeps what is written to it.
#pragma once

#include <string>
#include <string_view>

#include "runtime/byte_io.h"

namespace marquil::test {

class StringOutput final : public rt::ByteOutput {
 public:
  std::string bytes;
  int write(std::string_view b) override {
    bytes += b;
    return 0;
  }
};

}  // namespace marquil::test
