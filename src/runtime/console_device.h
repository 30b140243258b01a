// CON as an output device: the controlling terminal, written the way the
// program's stream expects to be shown.
//
// Two things happen to every write on CON, and only on CON:
//  - Glyphs. The stream is code page 437. When the locale's character set is
//    UTF-8, each byte from 128 to 255 goes out as the UTF-8 form of its
//    glyph; bytes 0 to 127 go as they are. One write stays one write.
//  - Speed. The stream paces itself with bytes (the title's build-up, the
//    ticker's steps, the space-and-backspace units), which only means
//    something on a line that takes a byte at a time. A pseudo-terminal
//    takes them all at once, so CON waits after each write for as long as
//    the terminal's output speed (the one stty shows) says its bytes take:
//    10 bit times a byte, 3840 bytes a second at 38400 baud. A speed of 0
//    means no waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/line_pacer.h"

namespace marquil::rt {

// What the console device needs from the system; tests supply their own.
class ConsoleLine {
 public:
  virtual ~ConsoleLine() = default;
  virtual std::int64_t now() = 0;
  virtual void sleep_until(std::int64_t deadline) = 0;
  // The output speed of the terminal open on this handle, in bits a second.
  virtual std::uint32_t baud(int handle) = 0;
  // How many times the process has been resumed after a stop.
  virtual unsigned resumes() = 0;
};

class ConsoleDevice {
 public:
  explicit ConsoleDevice(ConsoleLine& line) : line_(line) {}
  ConsoleDevice(const ConsoleDevice&) = delete;
  ConsoleDevice& operator=(const ConsoleDevice&) = delete;

  void set_utf8(bool utf8) { utf8_ = utf8; }

  // CON has been opened on this handle, or closed.
  void attach(int handle);
  void detach() { handle_ = -1; }
  bool owns(int handle) const { return handle >= 0 && handle == handle_; }

  // The bytes of one write as the terminal is to get them. The view stays
  // valid until the next call; the scratch buffer is kept, so once it has
  // grown to the largest write no write allocates.
  std::string_view translate(std::string_view bytes);
  // Call after `bytes` of the program's stream (counted before translation)
  // have been written: waits until the line would have sent them. After a
  // stop the speed is read again, since stty may have changed it meanwhile.
  void wait_sent(std::size_t bytes);

 private:
  ConsoleLine& line_;
  bool utf8_ = false;
  int handle_ = -1;
  unsigned resumes_seen_ = 0;
  LinePacer pacer_;
  std::string scratch_;
};

}  // namespace marquil::rt
