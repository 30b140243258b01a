#include "player/player.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/line_speed.h"
#include "player/messages.h"
#include "player/playback.h"
#include "player/raw_farewell.h"
#include "player/record/cast.h"
#include "player/record/pc_cells.h"
#include "player/record/picture_recording.h"
#include "player/record/recording.h"
#include "player/record/web_page.h"
#include "player/screen/pc_screen.h"
#include "player/screen/screen_setup.h"
#include "player/source/art_source.h"
#include "player/source/convert.h"
#include "player/source/encoding.h"
#include "player/source/sauce_listing.h"
#include "runtime/gif_writer.h"
#include "runtime/safe_text.h"

namespace marquil::player {

namespace {

// Each pass of --loop starts on a clear screen with the colours reset.
constexpr std::string_view new_pass = "\x1b[0m\x1b[2J\x1b[H";

// Opens the output at its first write, so that a run in which no input
// could be read leaves no file behind. The file takes its name only at the
// commit, once the recording is whole.
class LateOutput final : public rt::ByteOutput {
 public:
  LateOutput(rt::Host& host, const std::string& name) : host_(host), name_(name) {}
  int write(std::string_view bytes) override {
    if (!file_) {
      rt::Opened<rt::AtomicOutput> opened = host_.create_atomic_output(name_);
      if (opened.error != 0) return opened.error;
      file_ = std::move(opened.stream);
    }
    return file_->write(bytes);
  }
  int commit() { return file_ ? file_->commit() : 0; }

 private:
  rt::Host& host_;
  std::string name_;
  std::unique_ptr<rt::AtomicOutput> file_;
};

// How a mode reads its inputs.
struct Reading {
  SauceMode sauce = SauceMode::strip;
  bool scan = false;       // the encoding is to be told from the bytes
  bool copy_pipe = false;  // an input that can be read only once is copied first, so that it has a size
  bool keep = false;       // an input that cannot be opened again by name is kept for the next pass
};

// One input's art, opened and prepared.
struct Source {
  Source(std::unique_ptr<rt::ByteInput> file, rt::ByteInput& input, SauceMode mode)
      : owned(std::move(file)), art(input, mode) {}
  std::unique_ptr<rt::ByteInput> owned;  // null when the input is kept for the next pass
  ArtSource art;
};

class Run {
 public:
  Run(const Options& options, rt::Host& host)
      : options_(options),
        host_(host),
        messages_(host.standard_error()),
        output_is_terminal_(host.output_is_terminal()),
        utf8_locale_(host.utf8_locale()),
        kept_(options.files.size()) {}

  int show();
  // Makes the recording into `file`, named `output`.
  int record(Recording& recording, const std::string& output, LateOutput& file);
  int play();

 private:
  enum class Outcome { played, failed, key, write_failed };

  // What a file's reading came to: played when `error` is 0, a key, or a
  // failure, which is reported, gives exit status 1 and lets the run go on.
  Outcome settle(const std::string& name, int error);
  // The step every mode starts a file with: opens input `index` and
  // prepares its art. Null when it could not; `outcome` then says why.
  std::unique_ptr<Source> open_source(std::size_t index, const Reading& reading, Outcome& outcome);
  Outcome play_file(std::size_t index, Playback& playback);
  // The run's screen, set up for its first file and shown on the terminal.
  // Its size goes into a note for the end when the terminal is smaller.
  Outcome start_screen(const std::string& name, const std::optional<Sauce>& sauce, Playback& playback);
  bool wants_keyboard() const;

  const Options& options_;
  rt::Host& host_;
  Messages messages_;
  const bool output_is_terminal_;
  const bool utf8_locale_;
  int status_ = 0;
  // With --loop: the inputs that cannot be opened again by name for the
  // next pass (standard input, pipes), kept from the first.
  std::vector<std::unique_ptr<rt::ByteInput>> kept_;
  // A playback through the PC's screen: the screen, once made, and the
  // speed the stream has chosen with a speed code, until its file ends.
  bool pc_ = false;
  std::optional<PcScreen> screen_;
  std::optional<std::uint32_t> stream_speed_;
  rt::LineClock* clock_ = nullptr;
};

Run::Outcome Run::settle(const std::string& name, int error) {
  if (error == 0) return Outcome::played;
  if (error == rt::key_pressed) return Outcome::key;
  messages_.failed(name, error);
  status_ = 1;
  return Outcome::failed;
}

std::unique_ptr<Source> Run::open_source(std::size_t index, const Reading& reading, Outcome& outcome) {
  const std::string& name = options_.files[index];
  std::unique_ptr<rt::ByteInput> owned;
  rt::ByteInput* input = kept_[index].get();
  if (input == nullptr) {
    rt::Opened<rt::ByteInput> opened = host_.open_input(name);
    const bool copy = opened.error == 0 && reading.copy_pipe && !opened.stream->size();
    if (copy) opened = host_.spool_input(*opened.stream);
    if (opened.error != 0) {
      outcome = settle(name, opened.error);
      return nullptr;
    }
    owned = std::move(opened.stream);
    if (reading.keep && (name == "-" || copy)) kept_[index] = std::move(owned);
    input = kept_[index] ? kept_[index].get() : owned.get();
  }
  auto source = std::make_unique<Source>(std::move(owned), *input, reading.sauce);
  if (int e = source->art.prepare(reading.scan)) {
    outcome = settle(name, e);
    return nullptr;
  }
  return source;
}

int Run::show() {
  const bool glyphs =
      options_.encoding == Encoding::cp437 || (options_.encoding == Encoding::automatic && utf8_locale_);
  const bool several = options_.files.size() > 1;
  bool first = true;
  for (std::size_t i = 0; i < options_.files.size(); ++i) {
    const std::string& name = options_.files[i];
    Outcome outcome;
    std::unique_ptr<Source> source = open_source(i, {SauceMode::show}, outcome);
    if (!source) continue;
    source->art.next();
    if (settle(name, source->art.error()) != Outcome::played) continue;
    if (!source->art.sauce()) {
      messages_.about(name, "no SAUCE record");
      continue;
    }
    std::string text;
    if (!first) text += '\n';
    if (several) text += "file: " + rt::escape_all_controls(name) + '\n';
    text += sauce_listing(*source->art.sauce(), glyphs);
    first = false;
    if (int w = host_.standard_output().write(text)) {
      messages_.write_failed(w);
      return 1;
    }
  }
  return status_;
}

int Run::record(Recording& recording, const std::string& output, LateOutput& file) {
  for (const std::string& name : options_.files) {
    if (host_.same_file(output, name)) {
      messages_.about(output, "input file is output file");
      return 1;
    }
  }
  const Reading reading{options_.sauce, options_.encoding == Encoding::automatic, true};
  for (std::size_t i = 0; i < options_.files.size(); ++i) {
    const std::string& name = options_.files[i];
    Outcome outcome;
    std::unique_ptr<Source> source = open_source(i, reading, outcome);
    if (!source) continue;
    ArtSource& art = source->art;
    // A recording is UTF-8 whatever the locale: auto goes by the file alone.
    int w = recording.begin(name, art.sauce(), choose_encoding(options_.encoding, true, art.scan()));
    for (std::string_view piece; w == 0 && !(piece = art.next()).empty();) w = recording.add(piece);
    if (w == 0) w = recording.end();
    if (w != 0) {
      messages_.failed(output, w);
      return 1;
    }
    settle(name, art.error());
  }
  int w = recording.finish();
  if (w == 0) w = file.commit();
  if (w != 0) {
    messages_.failed(output, w);
    return 1;
  }
  return status_;
}

Run::Outcome Run::play_file(std::size_t index, Playback& playback) {
  const Reading reading{options_.sauce, options_.encoding == Encoding::automatic && utf8_locale_, options_.loop,
                        options_.loop};
  Outcome outcome;
  std::unique_ptr<Source> source = open_source(index, reading, outcome);
  if (!source) return outcome;
  ArtSource& art = source->art;
  const Encoding encoding = choose_encoding(options_.encoding, utf8_locale_, art.scan());
  Converter converter(encoding);
  if (pc_) {
    if (!screen_ && start_screen(options_.files[index], art.sauce(), playback) != Outcome::played)
      return Outcome::write_failed;
    set_up_file(*screen_, art.sauce(), encoding, utf8_locale_, options_.ice);
    // Each file starts at the run's speed, whatever the last one chose.
    stream_speed_.reset();
    clock_->speed_changed();
  }
  for (std::string_view piece; !(piece = art.next()).empty();) {
    switch (pc_ ? playback.play(piece, *screen_) : playback.play(piece, converter)) {
      case Playback::End::finished:
        break;
      case Playback::End::key:
        return Outcome::key;
      case Playback::End::failed:
        return Outcome::write_failed;
    }
  }
  if (pc_) {
    std::string rest;
    screen_->end_file(rest);
    if (playback.send(rest) != 0) return Outcome::write_failed;
  }
  return settle(options_.files[index], art.error());
}

Run::Outcome Run::start_screen(const std::string& name, const std::optional<Sauce>& sauce, Playback& playback) {
  const rt::TerminalSize terminal = host_.output_size();
  const Layout layout =
      screen_layout(sauce, options_.size, options_.view, Medium::terminal, {terminal.columns, terminal.rows});
  ScreenSettings settings = screen_settings(layout, options_.colors.value_or(Palette::terminal));
  settings.view_columns = terminal.columns;
  settings.view_rows = terminal.rows;
  const std::string smaller = smaller_terminal({settings.columns, settings.rows}, {terminal.columns, terminal.rows});
  if (!smaller.empty()) host_.hold_note(Messages::line(name, smaller));
  screen_.emplace(settings);
  std::string opening;
  screen_->open(opening);
  return playback.send(opening) == 0 ? Outcome::played : Outcome::write_failed;
}

// A key ends a playback to the terminal, unless the terminal is itself the
// stream: then its keys are the input, read as they are typed.
bool Run::wants_keyboard() const {
  if (!output_is_terminal_) return false;
  return !(host_.input_is_terminal() && std::count(options_.files.begin(), options_.files.end(), "-") > 0);
}

int Run::play() {
  rt::Keyboard* keyboard = wants_keyboard() ? host_.take_keyboard() : nullptr;
  rt::ByteOutput& out = host_.standard_output();
  // The terminal's speed, where it is the line's, is asked again after
  // every stop, since stty may have changed it meanwhile; a speed code in
  // the stream takes its place until its file ends.
  const LineSpeed line(output_is_terminal_ ? LineMode::terminal : LineMode::stream, options_.baud,
                       options_.baud_setting);
  rt::LineClock clock(host_.clock());
  clock_ = &clock;
  clock.start([this, line] { return line.in_force(stream_speed_, [this] { return host_.output_baud(); }); });
  Playback playback(
      out, clock, [keyboard] { return keyboard != nullptr && keyboard->key_waiting(); }, output_is_terminal_);
  pc_ = options_.screen.value_or(output_is_terminal_ ? ScreenMode::pc : ScreenMode::raw) == ScreenMode::pc;
  playback.on_speed_code([this](std::uint32_t speed) { stream_speed_ = speed; });
  // The stream as it is may set any mode: the terminal's title is saved
  // first, and every way out puts back what a shell needs.
  const bool raw_terminal = output_is_terminal_ && !pc_;
  if (raw_terminal) out.write(raw_opening);
  if (keyboard != nullptr) {
    keyboard->prepare_farewells(pc_ ? screen_farewell(true) : raw_farewell(true),
                                pc_ ? screen_farewell(false) : raw_farewell(false));
    playback.on_line_start_change([keyboard](bool at_start) { keyboard->set_farewell(at_start); });
    keyboard->set_farewell(true);
  }

  Outcome last = Outcome::played;
  for (bool again = true; again;) {
    bool played = false;
    // Through the screen once there is one: its set-up clears it anyway.
    if (options_.loop && (!pc_ || screen_)) {
      Converter plain(Encoding::utf8);
      if ((pc_ ? playback.play(new_pass, *screen_) : playback.play(new_pass, plain)) != Playback::End::finished) {
        last = playback.error() != 0 ? Outcome::write_failed : Outcome::key;
        break;
      }
    }
    for (std::size_t i = 0; i < options_.files.size(); ++i) {
      last = play_file(i, playback);
      if (last == Outcome::key || last == Outcome::write_failed) break;
      played = played || last == Outcome::played;
    }
    again = options_.loop && played && last != Outcome::key && last != Outcome::write_failed;
  }

  if (last == Outcome::write_failed) {
    messages_.write_failed(playback.error());
    status_ = 1;
  }
  // The screen's farewell is the keyboard's when there is one, so that a
  // signal gets it too. After a key, the art may be anywhere in the middle
  // of its picture (a drop mid-screen): what comes next goes below it.
  if (screen_) {
    std::string tail;
    if (keyboard == nullptr) {
      screen_->close(tail);
    } else if (last == Outcome::key) {
      screen_->leave(tail);
    } else {
      screen_->settle(tail);
    }
    playback.send(tail);
  }
  if (keyboard != nullptr) {
    keyboard->set_farewell(playback.at_line_start());
    keyboard->say_farewell();
    if (last == Outcome::key) keyboard->take_key();
  } else if (raw_terminal) {
    out.write(raw_farewell(playback.at_line_start()));
  }
  return status_;
}

// A PNG shows the whole art: the canvas, as wide as the screen, which
// starts with one row and takes in every row the art writes or erases in.
// A GIF keeps one size from its first frame, as a cast does: the screen, or
// in the canvas view the rows the SAUCE record gives the art.
Layout picture_layout(const Options& options, const std::optional<Sauce>& sauce) {
  if (options.png) return screen_layout(sauce, options.size, ArtView::canvas, Medium::picture);
  return screen_layout(sauce, options.size, options.view, Medium::cast);
}

int write_picture(const Options& options, rt::Host& host, Run& run) {
  const std::string& output = options.png ? *options.png : *options.gif;
  Messages messages(host.standard_error());
  if (options.gif && !rt::gif_writer_available()) {
    messages.say("--gif is not available here: this system's image encoder cannot time or loop a GIF's frames");
    return 1;
  }
  PictureJob job;
  job.kind = options.png ? PictureKind::png : PictureKind::gif;
  // Timed as a recording is.
  job.baud = *LineSpeed(LineMode::picture, options.baud, options.baud_setting).own();
  job.loop = options.loop;
  job.ice = options.ice;
  job.options = options.picture;
  LateOutput file(host, output);
  PictureRecording picture(
      file, job, [&options](const std::optional<Sauce>& sauce) { return picture_layout(options, sauce); }, pc_cells,
      [&messages](const std::string& name, const std::string& text) { messages.about(name, text); });
  return run.record(picture, output, file);
}

}  // namespace

int run_player(const Options& options, rt::Host& host) {
  Run run(options, host);
  if (options.sauce == SauceMode::show) return run.show();
  if (options.cast) {
    const std::uint32_t baud = *LineSpeed(LineMode::cast, options.baud, options.baud_setting).own();
    LateOutput file(host, *options.cast);
    std::optional<CastScreen> screen;
    if (options.screen.value_or(ScreenMode::pc) == ScreenMode::pc)
      screen = CastScreen{options.colors.value_or(Palette::terminal), options.ice};
    CastRecording cast(file, baud, options.size, options.view, screen);
    return run.record(cast, *options.cast, file);
  }
  if (options.html) {
    // The viewer can choose another speed in the page.
    const std::uint32_t baud = *LineSpeed(LineMode::page, options.baud, options.baud_setting).own();
    LateOutput file(host, *options.html);
    // Always through the PC's screen, drawn in its pixels.
    Messages messages(host.standard_error());
    PageRecording page(file, baud, options.loop, options.size, options.view, options.picture, options.ice,
                       [&messages](const std::string& name, const std::string& text) { messages.about(name, text); });
    return run.record(page, *options.html, file);
  }
  if (options.png || options.gif) return write_picture(options, host, run);
  return run.play();
}

}  // namespace marquil::player
