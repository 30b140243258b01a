// One HTML file that plays a stream in a browser, offline and from the
// disk: the page (src/player/record/web/) with xterm.js inside it, and the stream
// as base64 of the bytes the terminal gets.
//
// The page keeps the line's pace as marqplay does at a terminal: 10 bits a
// byte of the stream as it was recorded, not as converted for the
// terminal. So beside the stream it carries its pieces, each some bytes of
// the line and the terminal's bytes they stand for, and the speeds: from
// which byte of the line on the line runs at a speed of its own (the
// stream's speed codes), or at the one chosen in the page (from the start
// of each input).
//
// Nothing that comes from outside reaches the page as markup: the stream
// is base64, and the title is escaped for the place it goes to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/record/base64.h"
#include "player/record/cast.h"
#include "player/record/recording.h"
#include "player/source/convert.h"
#include "runtime/byte_io.h"

namespace marquil::player {

struct PageHeader {
  unsigned width = 80;
  unsigned height = 25;
  std::uint32_t baud = 38400;        // the speed the page starts at, 0 for no waiting
  bool loop = false;                 // the page plays again at the end
  std::optional<std::string> title;  // UTF-8; a byte that is not is shown as U+FFFD
};

class PageWriter {
 public:
  explicit PageWriter(rt::ByteOutput& output) : output_(output) {}

  // Each returns 0 or the errno value of a failed write.
  // The page up to its stream.
  int begin(const PageHeader& header);
  // From the line's next byte on, the line runs at `baud` (0: no
  // waiting); with none, at the speed chosen in the page.
  void set_speed(std::optional<std::uint32_t> baud);
  // The terminal gets `terminal` for the next `line_bytes` bytes of the
  // line. Either may be empty: bytes the terminal is not sent take time
  // all the same, and bytes for no line bytes go with the ones before.
  int add(std::uint64_t line_bytes, std::string_view terminal);
  // The rest of the page.
  int finish();

 private:
  struct Piece {
    std::uint64_t line = 0;
    std::uint64_t terminal = 0;
  };
  struct Speed {
    std::uint64_t from;
    std::optional<std::uint32_t> baud;
  };

  void note(std::uint64_t line, std::uint64_t terminal);
  void end_piece();
  int flush_if_full();

  rt::ByteOutput& output_;
  std::size_t template_at_ = 0;  // how much of the template has been written
  Base64Encoder base64_;
  std::string buffer_;  // the page's text not yet written
  Piece piece_;         // the piece being gathered
  std::string pieces_;  // those before it, as JSON numbers
  std::vector<Speed> speeds_;
  std::uint64_t line_total_ = 0;
};

// A recording as a web page, always through the PC's screen, which the
// first input's SAUCE record, `size` and `view` set up (layout.h): the
// page's terminal is the screen's size, its title the first input's, as a
// cast has it. Every input plays in turn, each from the speed chosen in the page
// on; its speed codes set the speed from where they stand.
class PageRecording final : public Recording {
 public:
  PageRecording(rt::ByteOutput& output, std::uint32_t baud, bool loop, std::optional<Size> size,
                std::optional<ArtView> view, CastScreen pc)
      : page_(output), baud_(baud), loop_(loop), size_(size), view_(view), pc_(pc) {}

  int begin(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding) override;
  int add(std::string_view bytes) override;
  int end() override;
  int finish() override;

 private:
  // What the screen writes with `write`, for the `line` bytes it held.
  int add_text(void (PcScreen::*write)(std::string&), std::size_t line = 0);

  PageWriter page_;
  std::uint32_t baud_;
  bool loop_;
  std::optional<Size> size_;
  std::optional<ArtView> view_;
  CastScreen pc_;
  std::optional<PcScreen> screen_;
  std::string text_;
};

// Text from outside, for the page: as the text of an element (&, <, >
// and quotes as references), and as a JSON string inside a script, where
// <, > and & are escaped too so that nothing in it can end the script.
// A control byte becomes U+FFFD in the one, \u00XX in the other.
void append_html_text(std::string_view utf8, std::string& out);
void append_script_string(std::string_view utf8, std::string& out);

}  // namespace marquil::player
