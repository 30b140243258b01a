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
static_assert(plain_head.size() == sizeof(Bytes16) && FancyHead::size == sizeof(Bytes16) + 4);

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

// The steps that need no I/O at all: while the input buffer holds both
// characters of a step, and the output is a disk file whose buffer has room
// for everything the step writes, no read, write or end of a write group can
// fail or reach the system, so no check has anything to report. These steps
// run straight from one buffer into the other.
//
// The characters of the whole run of steps are mapped first, behind the bar
// as it stands, into one window: the bar of every step is then a 40-byte
// slice of the window, and the bar and the ticker characters are stored once,
// at the end. Only the ticker reads them while it runs.
class BufferedSteps {
 public:
  // Runs as many steps as the buffers allow. Returns false when the ticker
  // is to stop, true when the next step needs run_step.
  bool run(rt::Platform& local, const FancyHead& fancy_head) {
    rt::TextStream& in = state.input_stream;
    rt::TextStream& out = state.output_stream;
    const std::size_t pacing_size = 2 * std::size_t{pacing_units()};
    const std::size_t step = step_size();
    const std::string_view held = rt::input_held(in);
    const std::size_t steps = std::min({held.size() / 2, rt::output_room(out) / step, max_steps});
    if (steps == 0) return true;
    const std::size_t ahead = steps_before_end(held.data(), steps);

    std::memcpy(window_, state.bar.data(), bar_width);
    map_shown(held.data(), 2 * ahead, window_ + bar_width);
    const Loop loop{local, local.input_flag(), fancy_head, rt::output_at(out), pacing_size};
    // One loop for each mode, with pacing and without.
    const std::size_t run =
        pacing_size != 0
            ? (state.fancy_mode ? run_steps<true, true>(loop, ahead) : run_steps<false, true>(loop, ahead))
            : (state.fancy_mode ? run_steps<true, false>(loop, ahead) : run_steps<false, false>(loop, ahead));
    if (run != 0) {
      std::memcpy(state.bar.data(), window_ + 2 * run, bar_width);
      state.ticker_chars[0] = state.bar[bar_width - 2];
      state.ticker_chars[1] = state.bar[bar_width - 1];
    }
    rt::take_input(in, 2 * run);
    rt::add_output(out, run * step);
    // Short of the steps the buffers allow: a key, or the end of the input.
    return run == steps;
  }

 private:
  struct Loop {
    rt::Platform& local;
    const volatile sig_atomic_t* key_flag;
    const FancyHead& fancy_head;
    char* to;
    std::size_t pacing_size;
  };

  // Runs up to this many steps from the window; returns the count run,
  // fewer when a key is waiting. The fixed parts of a step are loaded once
  // into locals that the compiler keeps in registers, and each is written
  // with as few stores as its size allows: a plain step is its 16-byte
  // head and a slice of the window, a fancy one its head in a 16-byte and a
  // 4-byte store, then the pair.
  template <bool fancy, bool paced>
  std::size_t run_steps(const Loop& loop, std::size_t steps) const {
    const volatile sig_atomic_t* const key_flag = loop.key_flag;
    const Bytes16 head = load16(fancy ? loop.fancy_head.bytes : plain_head.data());
    std::uint32_t head_end;
    std::memcpy(&head_end, loop.fancy_head.bytes + sizeof head, sizeof head_end);
    const std::size_t pacing_size = loop.pacing_size;
    char* to = loop.to;
    const char* const first = window_ + 2;  // the bar after the first step
    const char* const last = first + 2 * steps;
    for (const char* bar = first; bar != last; bar += 2) {
      if (*key_flag != 0 && loop.local.key_waiting()) return static_cast<std::size_t>(bar - first) / 2;
      store16(to, head);
      if constexpr (fancy) {
        std::memcpy(to + sizeof head, &head_end, sizeof head_end);
        std::memcpy(to + FancyHead::size, bar + bar_width - 2, 2);
        to += fancy_step_size;
      } else {
        std::memcpy(to + sizeof head, bar, bar_width);
        to += plain_step_size;
      }
      if constexpr (paced) {
        std::memcpy(to, pacing_run.bytes, pacing_size);
        to += pacing_size;
      }
    }
    return steps;
  }

  static constexpr std::size_t max_steps = input_buffer_size / 2;
  char window_[bar_width + 2 * max_steps];
};

}  // namespace

std::size_t step_size() {
  return (state.fancy_mode ? fancy_step_size : plain_step_size) + 2 * std::size_t{pacing_units()};
}

void run_ticker() {
  static BufferedSteps buffered;
  const FancyHead fancy_head;
  rt::Platform& local = rt::platform();
  while (buffered.run(local, fancy_head) && run_step(local, fancy_head)) {
  }
}

}  // namespace marquil
