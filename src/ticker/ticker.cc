#include "ticker/ticker.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "driver/state.h"
#include "runtime/platform.h"
#include "runtime/text_stream.h"
#include "title/escape.h"

namespace marquil {

namespace {

char shown(char c) {
  if (c == '\r') return '*';
  if (c == '\n') return ' ';
  return c;
}

// The fixed part of a plain step, before the bar: ESC "[11;20H"
// ESC "[34;47m", row 11 from column 20, blue on white.
constexpr std::string_view plain_head = "\x1b[11;20H\x1b[34;47m";
constexpr std::size_t plain_step_size = plain_head.size() + bar_width;

// The fixed part of a fancy step, before the new pair: ESC "[11;20H"
// ESC "[2P" ESC "[11;58H", the row shifted two columns left, then the cursor
// where the pair goes. Both CUP sequences are 8 bytes.
struct FancyHead {
  static constexpr std::size_t size = 20;
  char bytes[size] = {};

  FancyHead() {
    const Sequence home = make_cup(20, 11), pair_at = make_cup(58, 11);
    std::size_t at = 0;
    for (std::string_view part : {home.view(), std::string_view("\x1b[2P"), pair_at.view()}) {
      part.copy(bytes + at, part.size());
      at += part.size();
    }
  }
  std::string_view view() const { return {bytes, size}; }
};
constexpr std::size_t fancy_step_size = FancyHead::size + 2;

// Half the delay, toward zero, kept to its low 8 bits: 0 to 255 units.
std::uint8_t pacing_units() { return static_cast<std::uint8_t>(static_cast<std::int16_t>(state.delay / 2)); }

// The most pacing a step can write, " \b" 255 times.
struct PacingRun {
  char bytes[2 * 255];
  PacingRun() {
    for (std::size_t i = 0; i < sizeof bytes; i += 2) {
      bytes[i] = ' ';
      bytes[i + 1] = '\b';
    }
  }
};
const PacingRun pacing_run;

// Each pacing unit, a space and a backspace, is a write group of its own. On
// a device every group is its own write; on a disk file the end of a group
// does nothing, so the units go into the buffer as one run. Either way a
// failed write ends the run at the check below.
void write_pacing(std::uint8_t units) {
  std::uint8_t batch = 1;
  for (std::uint8_t n = units; n != 0; n = static_cast<std::uint8_t>(n - batch)) {
    batch = state.output_stream.device ? 1 : n;
    rt::write_text(state.output_stream, std::string_view(pacing_run.bytes, 2 * std::size_t{batch}));
    rt::end_write(state.output_stream);
    rt::io_check();
  }
}

// One step, for any stream in any state. Returns false when the ticker is to
// stop: the end of the input, or a waiting key.
bool run_step(rt::Platform& local, const FancyHead& fancy_head) {
  bool at_end = rt::at_end_of_input(state.input_stream);
  rt::io_check();
  if (at_end) return false;
  if (local.key_waiting()) return false;

  // Two places to the left, within the bar: the two ranges overlap.
  std::memmove(state.bar.data(), state.bar.data() + 2, bar_width - 2);
  state.ticker_chars[0] = shown(rt::read_char(state.input_stream));
  rt::io_check();
  state.ticker_chars[1] = shown(rt::read_char(state.input_stream));
  rt::io_check();
  state.bar[bar_width - 2] = state.ticker_chars[0];
  state.bar[bar_width - 1] = state.ticker_chars[1];

  if (state.fancy_mode) {
    rt::write_text(state.output_stream, fancy_head.view());
    rt::write_char(state.output_stream, state.ticker_chars[0]);
    rt::write_char(state.output_stream, state.ticker_chars[1]);
  } else {
    rt::write_text(state.output_stream, plain_head);
    rt::write_text(state.output_stream, std::string_view(state.bar.data(), bar_width));
  }
  rt::end_write(state.output_stream);
  rt::io_check();

  if (state.delay != 0) write_pacing(pacing_units());
  return true;
}

// Sixteen bytes as one value, which a loop keeps in a vector register and
// stores in one go.
using Bytes16 = signed char __attribute__((vector_size(16)));

Bytes16 load16(const char* from) {
  Bytes16 v;
  std::memcpy(&v, from, sizeof v);
  return v;
}
void store16(char* to, Bytes16 v) { std::memcpy(to, &v, sizeof v); }

// CR shows as the asterisk and LF as the space, sixteen bytes at a time:
// each is raised by the distance to what it shows as.
void map_shown(const char* from, std::size_t n, char* to) {
  std::size_t i = 0;
  for (; i + sizeof(Bytes16) <= n; i += sizeof(Bytes16)) {
    Bytes16 v = load16(from + i);
    Bytes16 cr = v == '\r', lf = v == '\n';
    store16(to + i, v + (cr & ('*' - '\r')) + (lf & (' ' - '\n')));
  }
  for (; i < n; ++i) to[i] = shown(from[i]);
}

// The steps that come before the end of the input in a run of pairs: a
// byte 26 that stands first in a pair ends the input there. One scan.
std::size_t steps_before_end(const char* pairs, std::size_t steps) {
  const char* const end = pairs + 2 * steps;
  for (const char* p = pairs;; ++p) {
    p = static_cast<const char*>(std::memchr(p, rt::end_of_text, static_cast<std::size_t>(end - p)));
    if (p == nullptr) return steps;
    auto at = static_cast<std::size_t>(p - pairs);
    if (at % 2 == 0) return at / 2;  // one second in its pair is shown
  }
}

constexpr std::size_t max_step_size = plain_step_size + sizeof pacing_run.bytes;

// The output blocks of the steps, most of whose bytes are laid down once.
// Every step writes as many bytes, and all but a few of them (the bar, or
// the new pair) are the same at every step: the stream of steps is one
// step's bytes over and over, with only those few changed. A block that
// begins anywhere in a step is a slice of such a run of steps, begun at the
// same byte of a step. So the output stream is handed a slice of one run,
// a block and a step long, whose fixed bytes are laid once, as its buffer,
// and a step stores only the bytes it changes. The stream writes its blocks
// from there, as it would from its own buffer: the same bytes in the same
// writes.
class LaidSteps {
 public:
  // For a new run of the ticker, with the bytes of its step (those that
  // change left as they are).
  void start(std::string_view step) {
    step.copy(step_, step.size());
    step_size_ = step.size();
    laid_ = false;
    written_ = 0;
  }
  // The bytes of a step written through the stream's calls rather than in
  // place.
  void count(std::size_t bytes) { written_ += bytes; }

  // Makes the output stream's buffer the slice that the next step fits, the
  // bytes it holds kept. Call only where the next step is written in place
  // and starts the stream's next byte.
  void settle(rt::TextStream& out) {
    if (!laid_) {
      lay(0, sizeof run_);
      laid_ = true;
    }
    const std::size_t held = rt::output_held(out);
    const std::size_t at = (step_size_ - held % step_size_) % step_size_;
    if (!in_run(out)) {
      // The stream's own buffer, with the title in it: those bytes are laid
      // over the run's, to be laid again once they are written out.
      std::memcpy(run_ + at, out.buffer, held);
      stale_ = held;
    } else {
      const auto from = static_cast<std::size_t>(out.buffer - run_);
      const std::uint64_t since = written_ - settled_written_;
      if (settled_held_ + since == held) return;  // no block went out: still in step
      // A block went out, and what was written after it went to the start
      // of the slice, out of step with the run. It moves to its place, and
      // the run is laid again where it was, and where any title was.
      const std::uint64_t past = settled_held_ + since - out.size;
      const std::size_t dirty = std::max<std::size_t>(stale_, std::min<std::uint64_t>(past, out.size));
      std::memmove(run_ + at, run_ + from, held);
      lay(from, std::min(from + dirty, at));
      lay(std::max(from, at + held), from + dirty);
      stale_ = 0;
    }
    rt::set_buffer(out, run_ + at, out.size);
    rt::add_output(out, held);
    settled_held_ = held;
    settled_written_ = written_;
  }

 private:
  bool in_run(const rt::TextStream& out) const { return out.buffer >= run_ && out.buffer < run_ + step_size_; }
  // The step's bytes over [from, to) of the run, whose byte 0 begins a step.
  void lay(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to;) {
      const std::size_t in_step = i % step_size_;
      const std::size_t n = std::min(step_size_ - in_step, to - i);
      std::memcpy(run_ + i, step_ + in_step, n);
      i += n;
    }
  }

  char run_[output_buffer_size + max_step_size];
  char step_[max_step_size] = {};
  std::size_t step_size_ = 1;
  bool laid_ = false;
  std::size_t stale_ = 0;              // bytes from the slice's start that need laying again
  std::uint64_t written_ = 0;          // bytes of steps since the start
  std::uint64_t settled_written_ = 0;  // ... at the last settle
  std::size_t settled_held_ = 0;       // bytes the stream held then
};

// The steps that need no I/O at all: while the input buffer holds both
// characters of a step, and the output is a disk file whose buffer has room
// for everything the step writes, no read, write or end of a write group can
// fail or reach the system, so no check has anything to report. These steps
// run straight from one buffer into the other, each storing only what it
// changes of the laid steps.
//
// The characters of the whole run of steps are mapped first, behind the bar
// as it stands, into one window: the bar of every step is then a 40-byte
// slice of the window, and the bar and the ticker characters are stored once,
// at the end. Only the ticker reads them while it runs.
class BufferedSteps {
 public:
  // For a new run of the ticker.
  void start(const FancyHead& fancy_head) {
    char step[max_step_size];
    std::string_view head = state.fancy_mode ? fancy_head.view() : plain_head;
    head.copy(step, head.size());
    const std::size_t shown = state.fancy_mode ? 2 : bar_width;
    std::memset(step + head.size(), ' ', shown);
    const std::size_t pacing = 2 * std::size_t{pacing_units()};
    std::memcpy(step + head.size() + shown, pacing_run.bytes, pacing);
    laid_.start({step, head.size() + shown + pacing});
  }
  // A step that ran through the stream's calls.
  void count_step() { laid_.count(step_size()); }

  // Runs as many steps as the buffers allow. Returns false when the ticker
  // is to stop, true when the next step needs run_step.
  bool run(rt::Platform& local) {
    rt::TextStream& in = state.input_stream;
    rt::TextStream& out = state.output_stream;
    const std::size_t step = step_size();
    const std::string_view held = rt::input_held(in);
    const std::size_t steps = std::min({held.size() / 2, rt::output_room(out) / step, max_steps});
    if (steps == 0) return true;
    const std::size_t ahead = steps_before_end(held.data(), steps);

    std::memcpy(window_, state.bar.data(), bar_width);
    map_shown(held.data(), 2 * ahead, window_ + bar_width);
    laid_.settle(out);
    const Loop loop{local, local.input_flag(), rt::output_at(out), step};
    const std::size_t run = state.fancy_mode ? run_steps<true>(loop, ahead) : run_steps<false>(loop, ahead);
    if (run != 0) {
      std::memcpy(state.bar.data(), window_ + 2 * run, bar_width);
      state.ticker_chars[0] = state.bar[bar_width - 2];
      state.ticker_chars[1] = state.bar[bar_width - 1];
    }
    rt::take_input(in, 2 * run);
    rt::add_output(out, run * step);
    laid_.count(run * step);
    // Short of the steps the buffers allow: a key, or the end of the input.
    return run == steps;
  }

 private:
  struct Loop {
    rt::Platform& local;
    const volatile sig_atomic_t* key_flag;
    char* to;
    std::size_t step;
  };

  // Runs up to this many steps from the window; returns the count run,
  // fewer when a key is waiting. A plain step stores its bar, a slice of
  // the window, and a fancy one its pair; the rest of each is laid.
  template <bool fancy>
  std::size_t run_steps(const Loop& loop, std::size_t steps) const {
    const volatile sig_atomic_t* const key_flag = loop.key_flag;
    constexpr std::size_t shown = fancy ? 2 : bar_width;
    const std::size_t step = loop.step;
    char* to = loop.to + (fancy ? FancyHead::size : plain_head.size());
    // The pair of the first step, or the bar after it.
    const char* from = window_ + (fancy ? bar_width : 2);
    for (std::size_t done = 0; done != steps; ++done) {
      if (*key_flag != 0 && loop.local.key_waiting()) return done;
      std::memcpy(to, from, shown);
      to += step;
      from += 2;
    }
    return steps;
  }

  static constexpr std::size_t max_steps = input_buffer_size / 2;
  char window_[bar_width + 2 * max_steps];
  LaidSteps laid_;
};

}  // namespace

std::size_t step_size() {
  return (state.fancy_mode ? fancy_step_size : plain_step_size) + 2 * std::size_t{pacing_units()};
}

void run_ticker() {
  static BufferedSteps buffered;
  const FancyHead fancy_head;
  buffered.start(fancy_head);
  rt::Platform& local = rt::platform();
  while (buffered.run(local) && run_step(local, fancy_head)) buffered.count_step();
}

}  // namespace marquil
