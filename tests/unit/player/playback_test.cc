#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "player/playback.h"
#include "player/source/art_source.h"
#include "support/fake_line.h"

namespace marquil::player {
namespace {

using test::FakeLine;

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t s = 1'000'000'000;

// Records every write with the clock's time.
class TimedOutput final : public rt::ByteOutput {
 public:
  explicit TimedOutput(FakeLine& line) : line_(line) {}
  struct Write {
    std::int64_t at;
    std::string bytes;
  };
  std::vector<Write> writes;
  int fail_with = 0;

  int write(std::string_view bytes) override {
    if (fail_with != 0) return fail_with;
    writes.push_back({line_.clock, std::string(bytes)});
    return 0;
  }
  std::string all() const {
    std::string out;
    for (const Write& w : writes) out += w.bytes;
    return out;
  }

 private:
  FakeLine& line_;
};

struct Bench {
  FakeLine line;
  TimedOutput out{line};
  int keys_after = -1;  // the key test finds a key after this many looks
  int looks = 0;
  std::int64_t key_at = -1;  // or from this time on

  // A clock at a given speed, or with none given at the line's own.
  rt::LineClock clock{line};

  Playback playback(std::optional<std::uint32_t> baud) {
    if (baud)
      clock.start([b = *baud] { return b; });
    else
      clock.start(line.speed_source());
    return Playback(
        out, clock,
        [this] { return (keys_after >= 0 && looks++ >= keys_after) || (key_at >= 0 && line.clock >= key_at); }, true);
  }
};

TEST(Playback, EachSliceGoesOutWhenTheLineHasSentTheOnesBefore) {
  Bench b;
  const std::int64_t start = b.line.clock;
  Playback p = b.playback(9600);
  Converter plain(Encoding::utf8);
  const std::string text(960, 'x');  // one second at 9600 baud
  ASSERT_EQ(p.play(text, plain), Playback::End::finished);
  ASSERT_EQ(b.out.all(), text);
  // Slices of 16 bytes, 1/60 s of line time rounded down, each written
  // once the line would have sent every byte before it.
  std::uint64_t before = 0;
  for (const TimedOutput::Write& w : b.out.writes) {
    EXPECT_LE(w.bytes.size(), 16u);
    EXPECT_EQ(w.at - start, static_cast<std::int64_t>((before * 10 * s + 9599) / 9600)) << "after " << before;
    before += w.bytes.size();
  }
  EXPECT_EQ(b.line.clock - start, 1 * s);
}

TEST(Playback, LateWakeUpsDoNotAddUp) {
  Bench b;
  b.line.lateness = 2 * ms;  // every sleep ends 2 ms late
  const std::int64_t start = b.line.clock;
  Playback p = b.playback(2400);
  Converter plain(Encoding::utf8);
  // A minute of line time in 7200 slices of 2 bytes.
  for (int i = 0; i < 60; ++i) ASSERT_EQ(p.play(std::string(240, 'x'), plain), Playback::End::finished);
  EXPECT_EQ(b.line.clock - start, 60 * s + 2 * ms);
}

TEST(Playback, SpeedZeroWritesWholePiecesWithoutWaiting) {
  Bench b;
  Playback p = b.playback(0);
  Converter plain(Encoding::utf8);
  ASSERT_EQ(p.play(std::string(100'000, 'x'), plain), Playback::End::finished);
  EXPECT_TRUE(b.line.sleeps.empty());
  ASSERT_EQ(b.out.writes.size(), 2u);
  EXPECT_EQ(b.out.writes[0].bytes.size(), ArtSource::piece_size);
}

TEST(Playback, TheLineCountsTheStreamsBytesNotTheGlyphs) {
  Bench b;
  const std::int64_t start = b.line.clock;
  Playback p = b.playback(1000);  // 100 bytes a second, a byte a slice
  Converter glyphs(Encoding::cp437);
  ASSERT_EQ(p.play(std::string(100, '\xDB'), glyphs), Playback::End::finished);
  EXPECT_EQ(b.out.all().size(), 300u);  // U+2588 is three bytes
  EXPECT_EQ(b.line.clock - start, 1 * s);
}

TEST(Playback, WithoutASpeedTheTerminalsOwnIsUsed) {
  Bench b;
  b.line.speed = 4800;
  const std::int64_t start = b.line.clock;
  Playback p = b.playback(std::nullopt);
  Converter plain(Encoding::utf8);
  ASSERT_EQ(p.play(std::string(480, 'x'), plain), Playback::End::finished);
  EXPECT_EQ(b.line.clock - start, 1 * s);
  EXPECT_EQ(b.out.writes[0].bytes.size(), 8u);
}

TEST(Playback, AKeyStopsItBeforeTheNextSlice) {
  Bench b;
  b.keys_after = 3;
  Playback p = b.playback(9600);
  Converter plain(Encoding::utf8);
  EXPECT_EQ(p.play(std::string(960, 'x'), plain), Playback::End::key);
  EXPECT_EQ(b.out.all(), std::string(48, 'x'));
}

// No display shows more than about 60 frames a second: the playback wakes
// no more often than that, at any speed from 300 baud up. Yet a key takes
// effect within 17 ms at any speed, however long one byte takes.
TEST(Playback, WakesAtMostSixtyTimesASecondAndSeesAKeyWithin17Ms) {
  Converter plain(Encoding::utf8);
  for (std::uint32_t baud : {300u, 1200u, 2400u, 9600u, 38400u, 115200u}) {
    SCOPED_TRACE(baud);
    Bench b;
    const std::int64_t start = b.line.clock;
    Playback p = b.playback(baud);
    ASSERT_EQ(p.play(std::string(baud / 10 * 2, 'x'), plain), Playback::End::finished);  // two seconds
    EXPECT_EQ(b.line.clock - start, 2 * s);
    EXPECT_LE(b.line.sleeps.size(), 120u);
  }
  for (std::uint32_t baud : {110u, 300u, 2400u, 38400u}) {
    SCOPED_TRACE(baud);
    Bench b;
    b.key_at = b.line.clock + 500 * ms;
    Playback p = b.playback(baud);
    ASSERT_EQ(p.play(std::string(baud / 10 * 2, 'x'), plain), Playback::End::key);
    EXPECT_LE(b.line.clock - b.key_at, 17 * ms);
  }
}

TEST(Playback, AFailedWriteStopsIt) {
  Bench b;
  b.out.fail_with = EIO;
  Playback p = b.playback(0);
  Converter plain(Encoding::utf8);
  EXPECT_EQ(p.play("text", plain), Playback::End::failed);
  EXPECT_EQ(p.error(), EIO);
}

TEST(Playback, TellsWhenTheCursorLeavesAndReachesALineStart) {
  Bench b;
  Playback p = b.playback(0);
  std::vector<bool> changes;
  p.on_line_start_change([&](bool at_start) { changes.push_back(at_start); });
  Converter plain(Encoding::utf8);
  for (const char* piece : {"abc", "def", "\r\n", "\x1b[0m", "\x1b[25;80H"}) p.play(piece, plain);
  EXPECT_EQ(changes, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(p.at_line_start());
}

// After a stop the colours in force go again before the stream's next
// byte, and only then.
TEST(Playback, AfterAStopTheColoursGoAgainFirst) {
  Bench b;
  Playback p = b.playback(0);
  Converter plain(Encoding::utf8);
  p.play("\x1b[1;34mab\x1b[47m", plain);
  p.play("cd", plain);
  b.line.resumed++;
  p.play("ef", plain);
  p.play("gh", plain);
  EXPECT_EQ(b.out.all(), "\x1b[1;34mab\x1b[47mcd\x1b[0;1;34;47mefgh");
}

// Through the PC's screen, a speed code sets the pace from the byte after
// it: the owner of the clock keeps the speed, and the clock asks for it.
struct CodedBench : Bench {
  std::optional<std::uint32_t> code;
  PcScreen screen{ScreenSettings{}};

  Playback playback(std::uint32_t baud) {
    clock.start([this, baud] { return code ? *code : baud; });
    Playback p(
        out, clock, [] { return false; }, true);
    p.on_speed_code([this](std::uint32_t speed) { code = speed; });
    return p;
  }
  // The output without the line ends the screen writes where it wraps.
  std::string unwrapped() const {
    std::string all = out.all();
    for (std::size_t at; (at = all.find("\r\n")) != std::string::npos;) all.erase(at, 2);
    return all;
  }
  // When the byte at `offset` of the output went out.
  std::int64_t time_of(std::size_t offset) const {
    std::size_t at = 0;
    for (const TimedOutput::Write& w : out.writes) {
      if (offset < at + w.bytes.size()) return w.at;
      at += w.bytes.size();
    }
    return -1;
  }
};

TEST(Playback, ASpeedCodeSetsThePaceOfTheBytesAfterIt) {
  CodedBench b;
  const std::int64_t start = b.line.clock;
  Playback p = b.playback(9600);
  const std::string code = "\x1b[0;4*r";  // 2400 baud
  ASSERT_EQ(p.play(std::string(96, 'a') + code + std::string(240, 'b'), b.screen), Playback::End::finished);
  const std::string all = b.out.all();
  ASSERT_EQ(b.unwrapped(), "\x1b[0;37;40m" + std::string(96, 'a') + std::string(240, 'b'));
  // 103 bytes at 9600 baud, then 240 at 2400: a second.
  const std::int64_t fast = (103 * 10 * s + 9599) / 9600;
  EXPECT_EQ(b.time_of(all.find('b')) - start, fast);
  EXPECT_EQ(b.line.clock - start, fast + 1 * s);
  EXPECT_EQ(b.code, 2400u);
  // The slices follow: 16 bytes at 9600 baud, 4 at 2400.
  EXPECT_EQ(b.out.writes.back().bytes, "bbbb");
}

TEST(Playback, ASpeedCodeOfNoWaitingEndsThePacing) {
  CodedBench b;
  const std::int64_t start = b.line.clock;
  Playback p = b.playback(2400);
  ASSERT_EQ(p.play("ab\x1b[0;0*r" + std::string(100'000, 'x'), b.screen), Playback::End::finished);
  // The code's bytes and those before it at 2400 baud; nothing after.
  EXPECT_EQ(b.line.clock - start, (9 * 10 * s + 2399) / 2400);
  EXPECT_EQ(b.code, 0u);
}

TEST(Playback, ASpeedCodeThatDoesNotFitPassesAsItIsAndChangesNothing) {
  CodedBench b;
  const std::int64_t start = b.line.clock;
  Playback p = b.playback(9600);
  const std::string malformed = "\x1b[5;4*r";
  ASSERT_EQ(p.play(std::string(40, 'a') + malformed + std::string(49, 'b'), b.screen), Playback::End::finished);
  EXPECT_EQ(b.unwrapped(), "\x1b[0;37;40m" + std::string(40, 'a') + malformed + std::string(49, 'b'));
  EXPECT_FALSE(b.code);
  EXPECT_EQ(b.line.clock - start, 96 * 10 * s / 9600);
}

// The cursor's line start is the screen's, which knows where the PC wraps.
TEST(Playback, ThroughTheScreenTheLineStartIsTheScreens) {
  CodedBench b;
  Playback p = b.playback(0);
  std::vector<bool> changes;
  p.on_line_start_change([&](bool at_start) { changes.push_back(at_start); });
  p.play(std::string(79, 'x'), b.screen);
  p.play("y", b.screen);
  EXPECT_TRUE(p.at_line_start());
  p.play("z\n", b.screen);
  EXPECT_FALSE(p.at_line_start());
  EXPECT_EQ(changes, (std::vector<bool>{false, true, false}));
}

// Through the PC's screen, a stop takes the terminal's set-up with it (the
// pause is the screen's farewell): it all goes again, with the cursor and
// the colours, before the next part of the stream is made.
TEST(Playback, AfterAStopThePcScreenIsSetUpAgainFirst) {
  CodedBench b;
  Playback p = b.playback(0);
  p.play("\x1b[1;31mab", b.screen);
  const std::size_t stopped = b.out.all().size();
  b.line.resumed++;
  p.play("cd", b.screen);
  const std::string after = b.out.all().substr(stopped);
  std::string again;
  PcScreen copy{ScreenSettings{}};
  std::string ignored;
  copy.convert("\x1b[1;31mab", ignored);
  copy.resume(again);
  EXPECT_EQ(after.substr(0, again.size()), again);
  EXPECT_NE(again.find("\x1b[?7l"), std::string::npos);
  EXPECT_EQ(after.substr(again.size()), "cd");
}

}  // namespace
}  // namespace marquil::player
