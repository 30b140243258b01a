// The speed of the line a stream goes out at, settled in one place for
// every mode from -b, MARQUIL_BAUD and the terminal's own speed:
//
//   mode                      -b RATE   -b 0        MARQUIL_BAUD only   neither
//   play to a terminal        RATE      no waiting  its rate            the terminal's
//   play to a file or pipe    RATE      no waiting  its rate            no waiting
//   a recording (a cast, a    RATE      38400       its rate (0: 38400) 38400
//   page, a picture)
//
// "Not given" is the same everywhere: MARQUIL_BAUD stands in for -b, and
// without either a playback takes the speed of the line it is on (a
// terminal's, asked again after every stop; a file or a pipe has none) and a
// recording its default. 0 is no waiting; a recording waits for nothing
// anyway, so its times are those of its default.
//
// A speed code in the stream sets the speed from the byte after it to the
// end of its file, but only while the line has a speed of its own: a
// playback that waits for nothing (a conversion) keeps waiting for nothing,
// and a recording always keeps the codes' times.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace marquil::player {

enum class LineMode {
  terminal,  // played to a terminal
  stream,    // played to a file or a pipe
  cast,      // an asciicast recording
  page,      // a web page
  picture,   // an animated picture
};

class LineSpeed {
 public:
  // The speed a recording is timed at where none is given, and for -b 0:
  // a new terminal window's.
  static constexpr std::uint32_t recording_default = 38400;

  // `option` is -b's, `setting` MARQUIL_BAUD's: none where not given.
  LineSpeed(LineMode mode, std::optional<std::uint32_t> option, std::optional<std::uint32_t> setting);

  // The line's own speed, 0 for no waiting; none when it is the terminal's.
  // Never 0 for a recording.
  std::optional<std::uint32_t> own() const { return own_; }

  // The speed in force: a speed code's (`code`, none until one is met in
  // the file) where the line has a speed, else the line's own.
  // `terminal` gives the terminal's speed, and is asked only when that is
  // the line's.
  std::uint32_t in_force(std::optional<std::uint32_t> code, const std::function<std::uint32_t()>& terminal) const;

 private:
  std::optional<std::uint32_t> own_;
};

}  // namespace marquil::player
