// One HTML file that plays art in a browser, offline and from the disk:
// the page (src/player/record/web/), the PC's font as a small bitmap, and
// for each file the drawing operations of the PC's screen (page_ops.h) as
// base64, with its SAUCE fields and how it is drawn. The page replays the
// operations at the pace of a serial line and paints the cells as the VGA
// did (painter.h's rules), one file after the other.
//
// The page is written as it goes: its head, then each file's operations as
// the screen makes them, then its script.
//
// Nothing that comes from outside reaches the page as markup: the
// operations are base64, and the texts are escaped for the place they go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/record/base64.h"
#include "player/record/page_ops.h"
#include "player/record/page_steps.h"
#include "player/record/picture_settings.h"
#include "player/record/recording.h"
#include "player/screen/grid_view.h"
#include "player/screen/layout.h"
#include "player/screen/parser.h"
#include "player/screen/pc.h"
#include "player/screen/view.h"
#include "runtime/byte_io.h"

namespace marquil::player {

// A font's rows as the page carries them: a run of blank rows (zero
// bytes) as a zero and the run's length; a row that comes three times or
// more in a row as itself, a zero and 128 plus the times it comes again
// (runs of 127 at most); every other row as it is.
std::string pack_rows(const std::uint8_t* rows, std::size_t size);

struct PageHeader {
  std::uint32_t baud = 38400;        // the speed the page starts at, 0 for no waiting
  bool loop = false;                 // the list plays again at the end
  std::optional<std::string> title;  // UTF-8; a byte that is not is shown as U+FFFD
};

// A file of the page, as its list shows it and as it is drawn. The texts
// are UTF-8.
struct PageFile {
  std::optional<std::string> title;  // SAUCE's, else the file's name
  std::optional<std::string> author, group, date;
  unsigned columns = 80, rows = 25;
  bool canvas = false;  // the rows grow as the art goes down
  PictureSettings picture;
};

class PageWriter {
 public:
  explicit PageWriter(rt::ByteOutput& output) : output_(output) {}

  // Each returns 0 or the errno value of a failed write.
  // The page up to its first file.
  int begin(const PageHeader& header);
  // A file's settings, the font it needs where the page has yet to carry
  // it, and the start of its operations, which ops() then takes.
  int begin_file(const PageFile& file);
  PageOps& ops() { return *ops_; }
  // Writes out what ops() has taken so far.
  int flush();
  // The file's end: its line is `line_bytes` long.
  int end_file(std::uint64_t line_bytes);
  // The rest of the page.
  int finish();

 private:
  int flush_if_full();

  rt::ByteOutput& output_;
  std::size_t template_at_ = 0;  // how much of the template has been written
  Base64Encoder base64_;
  std::string buffer_;  // the page's text not yet written
  std::optional<PageOps> ops_;
  std::vector<std::string> fonts_;  // the fonts the page carries
};

// The PC's drawing operations, to a page's stream. It keeps the screen's
// cells, so that a cell written again as it is (a space and a backspace,
// over and over) costs the page nothing.
class PageView final : public View {
 public:
  PageView(PageOps& ops, unsigned columns, unsigned rows) : ops_(ops), grid_(columns, rows), mirror_(grid_) {}

  void pen(Rendition r) override;
  void put(Cursor at, const Cell* cells, std::size_t n) override;
  void move(Cursor, Cursor, const Sequence*) override {}
  void control(unsigned char, Cursor, Cursor, bool) override {}
  void scroll(Cursor at) override;
  void erase(Erase what, Cursor at, const Sequence* asked) override;
  void edit(Edit what, Cursor at, unsigned count, const Sequence* asked) override;
  void grow(unsigned rows) override;

 private:
  friend class PageSteps;  // the page's shortcut tells the same operations

  PageOps& ops_;
  Grid grid_;
  GridView mirror_;
  std::vector<std::uint8_t> same_;  // for each cell of a put, whether it is on the screen already
};

// A recording as a web page: every input is a file of its list, with the
// size and view that its SAUCE record and the command line give it
// (layout.h), drawn as its record and the picture options ask
// (picture_settings.h), each from the speed chosen in the page on; its
// speed codes set the speed from where they stand. The page's title is the
// first input's, as a cast has it.
class PageRecording final : public Recording {
 public:
  // `note` takes what there is to tell of a file's drawing (a font that
  // its record names and that is not here), with the file's name.
  using Note = std::function<void(const std::string&, const std::string&)>;
  PageRecording(rt::ByteOutput& output, std::uint32_t baud, bool loop, std::optional<Size> size,
                std::optional<ArtView> view, PictureOptions picture, bool ice, Note note = {})
      : page_(output),
        baud_(baud),
        loop_(loop),
        size_(size),
        view_(view),
        picture_(picture),
        ice_(ice),
        note_(std::move(note)) {}

  int begin(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding) override;
  int add(std::string_view bytes) override;
  int end() override;
  int finish() override;

  // The page's shortcuts (page_steps.h) and the parser's, on by default;
  // off, every byte goes through the parser and the PC. The page is the
  // same bytes either way.
  void shortcuts(bool on) {
    shortcuts_ = on;
    if (parser_) parser_->shortcuts(on);
  }
  bool shortcuts() const { return shortcuts_; }

 private:
  PageWriter page_;
  std::uint32_t baud_;
  bool loop_;
  std::optional<Size> size_;
  std::optional<ArtView> view_;
  PictureOptions picture_;
  bool ice_;
  Note note_;
  bool begun_ = false;
  std::optional<PageView> screen_view_;
  std::optional<Parser> parser_;
  std::optional<Pc> pc_;
  std::uint64_t line_ = 0;  // the file's bytes so far
  bool shortcuts_ = true;
  PageSteps steps_;
};

// Text from outside, for the page: as the text of an element (&, <, >
// and quotes as references), and as a JSON string inside a script, where
// <, > and & are escaped too so that nothing in it can end the script.
// A control byte becomes U+FFFD in the one, \u00XX in the other.
void append_html_text(std::string_view utf8, std::string& out);
void append_script_string(std::string_view utf8, std::string& out);

}  // namespace marquil::player
