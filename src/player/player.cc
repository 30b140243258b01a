#include "player/player.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/art_source.h"
#include "player/cast.h"
#include "player/convert.h"
#include "player/encoding.h"
#include "player/failure.h"
#include "player/playback.h"
#include "player/sauce_listing.h"
#include "runtime/posix/file_io.h"

namespace marquil::player {

namespace {

// Each pass of --loop starts on a clear screen with the colours reset.
constexpr std::string_view new_pass = "\x1b[0m\x1b[2J\x1b[H";
constexpr std::string_view reset = "\x1b[0m";

// Opens the cast file at its first write, so that a run in which no input
// could be read leaves no empty recording behind.
class CastFile final : public rt::ByteOutput {
 public:
  explicit CastFile(const std::string& name) : name_(name) {}
  int write(std::string_view bytes) override {
    if (!file_) {
      rt::OpenedOutput opened = rt::create_output(name_);
      if (opened.error != 0) return opened.error;
      file_ = std::move(opened.output);
    }
    return file_->write(bytes);
  }

 private:
  std::string name_;
  std::unique_ptr<rt::FileOutput> file_;
};

// The last part of a path, for a recording's title.
std::string base_name(const std::string& path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return path;
  std::size_t start = path.find_last_of('/', end);
  std::size_t from = start == std::string::npos ? 0 : start + 1;
  return path.substr(from, end + 1 - from);
}

class Run {
 public:
  Run(const Options& options, PlayerIo& io) : options_(options), io_(io) {}

  int show();
  int cast();
  int play();

 private:
  enum class Outcome { played, failed, key, write_failed };

  struct Input {
    std::unique_ptr<rt::FileInput> file;
    int error = 0;        // EINTR: a key was pressed while a pipe was copied
    bool copied = false;  // a pipe, copied to a temporary file
  };

  void say(const std::string& line) { io_.err.write("marqplay: " + line + "\n"); }
  // A file that could not be played: its report, and exit status 1.
  void failed(const std::string& name, int error) {
    say(name + ": " + failure_text(error));
    status_ = 1;
  }
  // Opens a file. With `copy_pipe`, an input that can be read only once is
  // copied to a temporary file first, so that it has a size.
  Input open(const std::string& name, bool copy_pipe);
  Outcome play_file(std::size_t index, Playback& playback);

  const Options& options_;
  PlayerIo& io_;
  int status_ = 0;
  // With --loop: the inputs that cannot be opened again by name for the
  // next pass (standard input, pipes), kept from the first.
  std::vector<std::unique_ptr<rt::FileInput>> kept_;
};

Run::Input Run::open(const std::string& name, bool copy_pipe) {
  rt::OpenedInput opened = rt::open_input(name);
  if (opened.error != 0) return {nullptr, opened.error};
  // A read that waits on a pipe gives way to a key.
  if (io_.keyboard != nullptr) opened.input->wake_on(io_.keyboard->fd());
  if (!copy_pipe || opened.input->size()) return {std::move(opened.input), 0};
  rt::OpenedInput copy = rt::spool_input(*opened.input);
  return {std::move(copy.input), copy.error, true};
}

int Run::show() {
  const bool glyphs =
      options_.encoding == Encoding::cp437 || (options_.encoding == Encoding::automatic && io_.utf8_locale);
  const bool several = options_.files.size() > 1;
  bool first = true;
  for (const std::string& name : options_.files) {
    Input input = open(name, false);
    if (input.error != 0) {
      failed(name, input.error);
      continue;
    }
    ArtSource source(*input.file, SauceMode::show);
    int e = source.prepare(false);
    if (e == 0) {
      source.next();
      e = source.error();
    }
    if (e != 0) {
      failed(name, e);
      continue;
    }
    if (!source.sauce()) {
      say(name + ": no SAUCE record");
      continue;
    }
    std::string text;
    if (!first) text += '\n';
    if (several) text += "file: " + name + '\n';
    text += sauce_listing(*source.sauce(), glyphs);
    first = false;
    if (int w = io_.out.write(text)) {
      say("write error: " + failure_text(w));
      return 1;
    }
  }
  return status_;
}

int Run::cast() {
  const std::string& cast_name = *options_.cast;
  if (auto cast_file = rt::identify_output(cast_name)) {
    for (const std::string& name : options_.files) {
      if (rt::identify_input(name) == cast_file) {
        say(cast_name + ": input file is output file");
        return 1;
      }
    }
  }
  std::uint32_t baud = options_.baud ? *options_.baud : io_.output_is_terminal ? io_.output_baud() : 0;
  CastFile file(cast_name);
  CastWriter writer(file, baud);
  bool header_written = false;
  for (const std::string& name : options_.files) {
    Input input = open(name, true);
    if (input.error != 0) {
      failed(name, input.error);
      continue;
    }
    ArtSource source(*input.file, options_.sauce);
    if (int e = source.prepare(options_.encoding == Encoding::automatic)) {
      failed(name, e);
      continue;
    }
    // A recording is UTF-8 whatever the locale: auto goes by the file alone.
    const Encoding encoding = choose_encoding(options_.encoding, true, source.scan());
    Converter converter(encoding, true);
    int w = 0;
    if (!header_written) {
      CastHeader header;
      const std::optional<Sauce>& sauce = source.sauce();
      if (sauce && sauce->width() != 0) header.width = sauce->width();
      if (sauce && sauce->height() != 0) header.height = sauce->height();
      if (options_.size) {
        header.width = options_.size->columns;
        header.height = options_.size->rows;
      }
      if (sauce && !sauce->title.empty()) {
        header.title = to_utf8(sauce->title, encoding);
      } else if (name != "-") {
        header.title = to_utf8(base_name(name), Encoding::utf8);
      }
      w = writer.header(header);
      header_written = true;
    }
    for (std::string_view piece; w == 0 && !(piece = source.next()).empty();) w = writer.add(piece, converter);
    if (w == 0) w = writer.finish(converter);
    if (w != 0) {
      failed(cast_name, w);
      return 1;
    }
    if (source.error() != 0) failed(name, source.error());
  }
  return status_;
}

Run::Outcome Run::play_file(std::size_t index, Playback& playback) {
  const std::string& name = options_.files[index];
  std::unique_ptr<rt::FileInput> opened;
  rt::FileInput* input = kept_[index].get();
  if (input == nullptr) {
    Input in = open(name, options_.loop);
    if (in.error == EINTR) return Outcome::key;
    if (in.error != 0) {
      failed(name, in.error);
      return Outcome::failed;
    }
    opened = std::move(in.file);
    if (options_.loop && (name == "-" || in.copied)) kept_[index] = std::move(opened);
    input = kept_[index] ? kept_[index].get() : opened.get();
  }

  ArtSource source(*input, options_.sauce);
  const bool scan = options_.encoding == Encoding::automatic && io_.utf8_locale;
  int e = source.prepare(scan);
  if (e == 0) {
    Converter converter(choose_encoding(options_.encoding, io_.utf8_locale, source.scan()));
    for (std::string_view piece; !(piece = source.next()).empty();) {
      switch (playback.play(piece, converter)) {
        case Playback::End::finished:
          break;
        case Playback::End::key:
          return Outcome::key;
        case Playback::End::failed:
          return Outcome::write_failed;
      }
    }
    e = source.error();
  }
  if (e == EINTR) return Outcome::key;
  if (e != 0) {
    failed(name, e);
    return Outcome::failed;
  }
  return Outcome::played;
}

int Run::play() {
  Keyboard* keyboard = io_.keyboard;
  // Output that is not a terminal goes as fast as it is taken, unless a
  // speed is given. Without one, the terminal's own is asked again after
  // every stop, since stty may have changed it meanwhile.
  std::optional<std::uint32_t> baud = options_.baud;
  if (!baud && !io_.output_is_terminal) baud = 0;
  rt::LineClock clock(io_.clock);
  if (baud)
    clock.start([b = *baud] { return b; });
  else
    clock.start(io_.output_baud);
  Playback playback(
      io_.out, clock, [keyboard] { return keyboard != nullptr && keyboard->key_waiting(); }, io_.output_is_terminal);
  if (keyboard != nullptr) {
    playback.on_line_start_change([keyboard](bool at_start) { keyboard->set_farewell(at_start); });
    keyboard->set_farewell(true);
  }
  kept_.resize(options_.files.size());

  Outcome last = Outcome::played;
  for (bool again = true; again;) {
    bool played = false;
    if (options_.loop) {
      Converter plain(Encoding::utf8);
      if (playback.play(new_pass, plain) != Playback::End::finished) {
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
    say("write error: " + failure_text(playback.error()));
    status_ = 1;
  }
  if (keyboard != nullptr) {
    keyboard->set_farewell(playback.at_line_start());
    keyboard->say_farewell();
    if (last == Outcome::key) keyboard->take_key();
  } else if (io_.output_is_terminal) {
    io_.out.write(playback.at_line_start() ? std::string(reset) : std::string(reset) + "\r\n");
  }
  return status_;
}

}  // namespace

int run_player(const Options& options, PlayerIo& io) {
  Run run(options, io);
  if (options.sauce == SauceMode::show) return run.show();
  if (options.cast) return run.cast();
  return run.play();
}

}  // namespace marquil::player
