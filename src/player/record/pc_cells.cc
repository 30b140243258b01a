/*
 * Runs the art's bytes through the parser and lets the PC act on each event, leaving the cells in
 * the screen's grid. One screen serves all the inputs: start_file() changes only its text encoding
 * and iCE setting, so a later file draws over what is there.
 */
#include "player/record/pc_cells.h"

#include "player/screen/grid_view.h"

namespace marquil::player {

namespace {

class PcCells final : public ArtCells {
 public:
  explicit PcCells(const Layout& layout)
      : screen_(layout.columns, layout.rows, layout.grows, ScreenText::cp437, layout.screen_rows) {}

  Grid& grid() override { return screen_.grid(); }
  void start_file(const std::optional<Sauce>& sauce, Encoding encoding, bool ice) override {
    screen_.set_text(encoding == Encoding::utf8 ? ScreenText::utf8 : ScreenText::cp437);
    screen_.set_ice(ice || (sauce && sauce->ice()));
  }
  Step feed(std::string_view bytes) override;
  void end_file() override { screen_.end_file(); }

 private:
  GridScreen screen_;
};

ArtCells::Step PcCells::feed(std::string_view bytes) {
  Parser& parser = screen_.parser();
  Pc& pc = screen_.pc();
  parser.new_piece();
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  // After byte 26 the rest of the file shows nothing, but takes its time.
  while (p < end && !pc.ended()) {
    pc.act(parser.next(p, end));
    // p already stands past the speed code, so the count takes it in and the caller goes on after
    // it.
    if (std::optional<std::uint32_t> speed = pc.take_speed())
      return {static_cast<std::size_t>(p - bytes.data()), speed};
  }
  // The whole size, not p's distance, as the loop may have stopped early.
  return {bytes.size(), std::nullopt};
}

}  // namespace

std::unique_ptr<ArtCells> pc_cells(const Layout& layout) { return std::make_unique<PcCells>(layout); }

}  // namespace marquil::player
