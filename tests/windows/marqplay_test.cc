// marqplay.exe under Wine beside the Linux marqplay: the same conversions,
// listings, recordings, web pages and messages from the same files, byte
// for byte.
#include <png.h>

#include <filesystem>

#include "support/sauce_file.h"
#include "windows/harness.h"

namespace marquil::test {
namespace {

// There is one pair of programs to compare, so this builds on WineFolder directly and its tests
// are TEST_F, not run once per build. Each test gets a new fixture object, and SetUp fills its
// folders anew.
class MarqplayUnderWine : public WineFolder {
 protected:
  void SetUp() override {
    // This comes first: it creates dir/linux, which write_both needs, and as root it gives dir to
    // nobody, so that the Windows program can write its output there.
    install({MARQPLAY_BIN, MARQPLAY_EXE});
    // A MARQUIL recording, a UTF-8 file, and art with a SAUCE record and a
    // comment, under a name that is no ASCII.
    RunOptions o;
    o.args = {"story.txt", "rec.ans", "4", "/D"};
    o.cwd = dir.path();
    dir.write("story.txt", "MARQUIL plays this text.\r\nA second line, and \xDB blocks.\r\n");
    RunResult r = run_child(MARQUIL_BIN, o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The recording was made once, in dir. Copying its bytes gives both players one input; two
    // runs of MARQUIL could differ in the signature's random colours.
    write_both("rec.ans", dir.read("rec.ans"));
    write_both("utf8.ans", "\x1b[1;31m\xE2\x96\x88\xE2\x96\x88 caf\xC3\xA9\x1b[0m\r\n");
    SauceFields f;
    f.title = "The marquee";
    f.width = 100;
    f.height = 30;
    // Must equal the number of lines given to comment_block below, because a reader steps back
    // from the record by this count to find the comment.
    f.comments = 1;
    write_both(art, "\xB0\xB1\xB2 ART\r\n\x1A" + comment_block({"Made with MARQUIL"}) + sauce_record(f));
  }

  // The Linux build under a UTF-8 locale, as Windows' console is while
  // marqplay.exe runs.
  RunResult run_linux_utf8(const std::vector<std::string>& args, RunOptions o = {}) {
    // The options are a copy, so a caller can pass the same ones to both builds without the locale
    // reaching the Windows run.
    o.env.push_back("LC_ALL=C.UTF-8");
    return run_linux(args, o);
  }

  void expect_same(const RunResult& windows, const RunResult& linux) {
    EXPECT_EQ(windows.exit_code, linux.exit_code);
    // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes instead of the whole
    // binary output.
    EXPECT_TRUE(windows.out == linux.out) << windows.out.size() << " bytes from Windows, " << linux.out.size();
    EXPECT_EQ(windows.err, linux.err);
  }

  // The literal is split because a hex escape takes every hex digit after it: "\x9Fe" would be
  // read as one escape.
  const std::string art =
      "Gr\xC3\xBC\xC3\x9F"
      "e.ans";
};

TEST_F(MarqplayUnderWine, ConvertsAndListsAsTheLinuxBuildDoes) {
  const std::vector<std::vector<std::string>> cases = {
      {"-e", "cp437", "rec.ans"},
      {"rec.ans"},
      {"-e", "utf8", "rec.ans"},
      {"utf8.ans"},
      {art},
      {"--sauce=keep", art},
      {"--sauce=show", art},
      {"--sauce=show", "rec.ans", art},
      {"rec.ans", "utf8.ans", art},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    expect_same(run(args), run_linux_utf8(args));
  }
  // Standard input, a pipe.
  RunOptions o;
  o.stdin_bytes = dir.read("rec.ans");
  expect_same(run({"-e", "cp437"}, o), run_linux_utf8({"-e", "cp437"}, o));
}

TEST_F(MarqplayUnderWine, RecordsTheLinuxBuildsCasts) {
  const std::vector<std::vector<std::string>> cases = {
      {"-b", "14400", "-c", "out.cast", "rec.ans"},
      {"-c", "out.cast", art},
      {"-b", "2400", "-s", "132x50", "-e", "cp437", "-c", "out.cast", "utf8.ans", art},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    expect_same(run(args), run_linux_utf8(args));
    // Both runs got the same relative name, but each resolved it in its own working folder, hence
    // the two paths.
    EXPECT_TRUE(dir.read("out.cast") == dir.read("linux/out.cast"));
    // Two empty recordings would also compare equal, so the content is checked too.
    EXPECT_NE(dir.read("out.cast"), "");
  }
}

TEST_F(MarqplayUnderWine, WritesTheLinuxBuildsPages) {
  const std::vector<std::vector<std::string>> cases = {
      {"-b", "9600", "--html=out.html", "rec.ans"},
      {"--loop", "--html=out.html", art, "utf8.ans"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    expect_same(run(args), run_linux_utf8(args));
    EXPECT_TRUE(dir.read("out.html") == dir.read("linux/out.html"));
    // Equality alone would accept two empty pages.
    EXPECT_NE(dir.read("out.html"), "");
  }
}

// A PNG's pixels as RGB, decoded by libpng; empty when it is no PNG.
std::string png_pixels(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return "";
  image.format = PNG_FORMAT_RGB;
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return "";
  return std::to_string(image.width) + "x" + std::to_string(image.height) + ":" + pixels;
}

// Windows' PNG encoder compresses as it will: the pictures are the same
// pixel for pixel. Its GIF encoder cannot time or loop frames: --gif is
// refused, and writes nothing.
TEST_F(MarqplayUnderWine, DrawsTheLinuxBuildsPictures) {
  const std::vector<std::vector<std::string>> cases = {
      {"--png=out.png", "rec.ans"},
      {"--png=out.png", "--letter-spacing=9", "--aspect=dos", "--scale=2", art},
      {"--png=out.png", "--font=IBM EGA43", "-e", "cp437", "utf8.ans", art},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    expect_same(run(args), run_linux_utf8(args));
    const std::string windows = png_pixels(dir.read("out.png")), linux = png_pixels(dir.read("linux/out.png"));
    EXPECT_NE(linux, "");
    EXPECT_TRUE(windows == linux) << windows.size() << " bytes of pixels from Windows, " << linux.size();
  }
  RunResult gif = run({"--gif=out.gif", "rec.ans"});
  EXPECT_EQ(gif.exit_code, 1);
  EXPECT_EQ(gif.err,
            "marqplay: --gif is not available here: this system's image encoder cannot time or loop a GIF's "
            "frames\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.gif")));
}

TEST_F(MarqplayUnderWine, FailuresGetTheLinuxBuildsMessages) {
  // Each program looks for "sub" in its own folder, and write_both makes only files, so the
  // directory is created twice.
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_directory(dir.file("linux/sub"));
  const std::vector<std::vector<std::string>> cases = {
      {"missing.ans"},
      {"sub", "rec.ans"},
      {"-c", "sub", "rec.ans"},
      {"-c", art, "rec.ans", art},
      {"-b", "fast", "rec.ans"},
      {"--loop=1", "rec.ans"},
      {"--bogus"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    expect_same(run(args), run_linux_utf8(args));
  }
  // One case names the art file as both the recording to write and an input; its two copies must
  // still match each other after all the runs.
  EXPECT_EQ(dir.read(art), dir.read("linux/" + art));
}

}  // namespace
}  // namespace marquil::test
