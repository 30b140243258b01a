// An asciicast version 2 recording of a stream: a header line, with the
// PC's colours as the theme a player is to use, then one output event for
// each stretch of the stream of at most 1/60 s of line time, timed by the
// line's speed as if the stream were played on it. A character is never
// split between two events: the bytes of one cut off at the end of a
// stretch begin the next, which starts at their time. (At a speed where
// one character takes longer than 1/60 s, it is an event of its own.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/record/recording.h"
#include "player/record/write_behind.h"
#include "player/screen/layout.h"
#include "player/screen/pc_pen.h"
#include "player/screen/pc_screen.h"
#include "player/screen/size.h"
#include "player/source/convert.h"
#include "player/source/encoding.h"
#include "player/source/sauce.h"
#include "runtime/byte_io.h"

namespace marquil::player {

struct CastHeader {
  unsigned width = 80;
  unsigned height = 25;
  std::optional<std::string> title;  // UTF-8
};

class CastWriter {
 public:
  // At speed 0 the times are those of 38400 baud.
  CastWriter(rt::ByteOutput& output, std::uint32_t baud);
  CastWriter(const CastWriter&) = delete;
  CastWriter& operator=(const CastWriter&) = delete;

  static constexpr std::uint32_t unpaced_baud = 38400;
  // The line bytes of one event at a speed: 1/60 s of line time, one byte
  // at least, and 64 KiB at most.
  static std::size_t stretch_size(std::uint32_t baud);

  // Each returns 0 or the failure of a write (byte_io.h).
  int header(const CastHeader& header);
  // The converter must give UTF-8 (cp437, or utf8 with repair).
  int add(std::string_view bytes, Converter& converter);
  // Through the PC's screen, whose text must be cp437 or utf8: a speed
  // code sets the times of the bytes after it, from a new event on.
  int add(std::string_view bytes, PcScreen& screen);
  // Text that takes no line time (the screen's set-up and farewell), in
  // the event being gathered.
  void add_text(std::string_view utf8);
  // The speed of the bytes from here on (0: unpaced, as above).
  void set_speed(std::uint32_t baud);
  // The end of the stream: what the converter holds, and all that is
  // buffered, go out.
  int finish(Converter& converter);
  int finish();

  // Its shortcuts, on by default: code page 437 through a converter goes
  // from the stream's bytes into the events' JSON strings in one pass,
  // a whole event at a time, where the plain path converts each stretch
  // and then escapes it; and the lines go out in large blocks, written on
  // a thread of their own while the next is made (write_behind.h). Off,
  // every byte takes the plain path and every write is made here, in
  // blocks of 64 KiB: what the tests hold the shortcuts to.
  void shortcuts(bool on) { shortcuts_ = on; }
  bool shortcuts() const { return shortcuts_; }

 private:
  struct Step {
    std::size_t used;  // of the part
    std::size_t held;  // bytes of a character under way, which the next event starts with
    std::optional<std::uint32_t> speed;
  };
  // The loop of both: `translate` appends a part's text to its second
  // argument.
  template <typename Translate>
  int add_through(std::string_view bytes, Translate translate);
  int add_plain(std::string_view bytes, Converter& converter);
  // The shortcut: code page 437 bytes, a whole number of stretches, from
  // the start of an event with nothing gathered.
  int add_cp437_events(std::string_view bytes);
  // Writes "[" SECONDS ", "o", "" for an event at `event_start_`, and
  // returns the end of it.
  char* open_event(char* to) const;
  // Ends the event being gathered; the next starts `held` bytes back.
  void end_event(std::size_t held);
  // The next event starts at `start` line bytes.
  void move_event_start(std::uint64_t start);
  int flush_if_full();
  int write_buffer();
  void reserve_block();

  // The time of a point of the stream from where the speed in force
  // began: its bits times a million over the speed, as a quotient (the
  // microseconds, rounded down) and a remainder, so that moving on by a
  // whole stretch takes no division, and nothing is lost however long the
  // stream.
  class LineTime {
   public:
    // At the start of a speed.
    void restart(std::uint32_t baud, std::size_t stretch);
    void advance(std::uint64_t bytes);
    std::uint64_t micros() const { return micros_; }

   private:
    std::uint32_t baud_ = unpaced_baud;
    std::uint64_t micros_ = 0;
    std::uint64_t rest_ = 0;  // below baud_
    std::uint64_t stretch_ = 0, stretch_micros_ = 0, stretch_rest_ = 0;
  };

  rt::ByteOutput& output_;
  std::uint32_t baud_;
  std::size_t stretch_;
  std::uint64_t sent_ = 0;         // line bytes so far
  std::uint64_t event_start_ = 0;  // line bytes before the event being gathered
  // Where the speed in force began: the line bytes before, and their time.
  std::uint64_t speed_from_ = 0;
  std::uint64_t speed_from_micros_ = 0;
  LineTime event_time_;  // of event_start_, from speed_from_
  std::string text_;     // its text
  OutputBlock buffer_;   // lines not yet written
  WriteBehind behind_;
  bool shortcuts_ = true;
};

// The header of a recording that starts with the input `name`, whose
// bytes are in `encoding`: the size of the layout (layout.h); the title
// the record's, else the file's base name (none for "-").
CastHeader cast_header(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding,
                       const Layout& layout);

// How a recording shows the stream through the PC's screen: the colours,
// and iCE for every file.
struct CastScreen {
  Palette palette = Palette::terminal;
  bool ice = false;
};

// A recording as an asciicast: the header of the first input, then the
// events of every input, as if they played one after the other. The
// first input's SAUCE record, `size` and `view` set the recording's size
// (layout.h). With a CastScreen they play through the PC's screen of that
// size; each input starts at `baud`, and its speed codes change the times
// from there.
class CastRecording final : public Recording {
 public:
  CastRecording(rt::ByteOutput& output, std::uint32_t baud, std::optional<Size> size, std::optional<ArtView> view,
                std::optional<CastScreen> screen = std::nullopt)
      : writer_(output, baud), baud_(baud), size_(size), view_(view), pc_(screen) {}

  int begin(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding) override;
  int add(std::string_view bytes) override;
  int end() override;
  int finish() override;

 private:
  CastWriter writer_;
  std::uint32_t baud_;
  std::optional<Size> size_;
  std::optional<ArtView> view_;
  std::optional<CastScreen> pc_;
  std::optional<Converter> converter_;
  std::optional<PcScreen> screen_;
  bool header_written_ = false;
};

// Appends the PC's colours as a terminal's theme, in the form of an
// asciicast header's "theme": light grey on black, and the palette of the
// 16 colours as "#rrggbb" joined by ':'.
void append_pc_theme(std::string& out);

}  // namespace marquil::player
