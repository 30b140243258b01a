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
//    takes them all at once, so CON waits after each write, on a line
//    clock, for as long as its speed says the bytes take: 10 bit times a
//    byte, 3840 bytes a second at 38400 baud. The platform gives the speed
//    (on Linux the terminal's output speed, the one stty shows); 0 means
//    no waiting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/line_clock.h"

namespace marquil::rt {

class ConsoleDevice {
 public:
  explicit ConsoleDevice(Clock& clock) : clock_(clock) {}
  ConsoleDevice(const ConsoleDevice&) = delete;
  ConsoleDevice& operator=(const ConsoleDevice&) = delete;

  void set_utf8(bool utf8) { utf8_ = utf8; }

  // CON has been opened on this handle, to be paced at the speed `speed`
  // gives; or it has been closed.
  void attach(int handle, LineClock::Speed speed);
  void detach() { handle_ = -1; }
  bool owns(int handle) const { return handle >= 0 && handle == handle_; }

  // The bytes of one write as the terminal is to get them. The view stays
  // valid until the next call; the scratch buffer is kept, so once it has
  // grown to the largest write no write allocates.
  std::string_view translate(std::string_view bytes);
  // Call after `bytes` of the program's stream (counted before translation)
  // have been written: waits until the line would have sent them.
  void wait_sent(std::size_t bytes) {
    if (handle_ >= 0) clock_.wait_sent(bytes);
  }

 private:
  LineClock clock_;
  bool utf8_ = false;
  int handle_ = -1;
  std::string scratch_;
};

}  // namespace marquil::rt
