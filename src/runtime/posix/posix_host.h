// The host on Linux: files and the standard streams by descriptor, the
// system's clock and terminal speed, and the controlling terminal as the
// keyboard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/host.h"
#include "runtime/posix/file_io.h"

namespace marquil::rt {

class PosixHost final : public Host {
 public:
  PosixHost();
  ~PosixHost() override;
  PosixHost(const PosixHost&) = delete;
  PosixHost& operator=(const PosixHost&) = delete;

  ByteOutput& standard_output() override { return out_; }
  ByteOutput& standard_error() override { return err_; }
  bool output_is_terminal() override;
  bool input_is_terminal() override;
  bool utf8_locale() override;
  Clock& clock() override;
  std::uint32_t output_baud() override;

  Opened<ByteInput> open_input(const std::string& name) override;
  Opened<ByteInput> spool_input(ByteInput& input) override;
  Opened<ByteOutput> create_output(const std::string& name) override;
  bool same_file(const std::string& output, const std::string& input) override;

  Keyboard* take_keyboard() override;

 private:
  FileOutput out_{1, false};
  FileOutput err_{2, false};
  std::unique_ptr<Keyboard> keyboard_;
};

}  // namespace marquil::rt
