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
  // `at_signal_end` is the program's own work on the way out of a signal
  // that ends the process while it has the keyboard, once the terminal is
  // back as it was. It must be async-signal-safe. Any of the three
  // standard descriptors that is closed is filled with /dev/null first, so
  // that no file the run opens takes its number (a recording would get the
  // messages meant for standard error). SIGXFSZ is ignored: a write past
  // the file-size limit fails with EFBIG.
  explicit PosixHost(void (*at_signal_end)() = nullptr);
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
  TerminalSize output_size() override;

  Opened<ByteInput> open_input(const std::string& name) override;
  Opened<ByteInput> spool_input(ByteInput& input) override;
  Opened<ByteOutput> create_output(const std::string& name) override;
  Opened<AtomicOutput> create_atomic_output(const std::string& name) override;
  bool same_file(const std::string& output, const std::string& input) override;

  void hold_note(const std::string& line) override;
  Keyboard* take_keyboard() override;

 private:
  FileOutput out_{1, false};
  FileOutput err_{2, false};
  void (*at_signal_end_)();
  std::unique_ptr<Keyboard> keyboard_;
};

}  // namespace marquil::rt
