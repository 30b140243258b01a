/*
 * Turns the command line into an Options value or a single error text. getopt_long splits the
 * words and hands each option's code to the switch in parse_options, which converts the argument
 * through small parsers and name tables and stops at the first bad one. Rules about options that
 * exclude or need each other wait until the scan is over, so the order of the words does not
 * matter to them. The scan's position and argument live in getopt's globals (optind, optarg,
 * optopt), which the error text reads too, so two scans must not run at once.
 */
#include "player/options.h"

#include <getopt.h>

#include <charconv>
#include <utility>

namespace marquil::player {

// The words and ranges given here are spelled out again in the name tables and in the error texts
// of parse_options, so a new choice has to be added in each place.
const char usage_text[] =
    "Usage: marqplay [OPTION]... [FILE]...\n"
    "Play ANSI art and MARQUIL recordings at the speed of a serial line.\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -b, --baud=RATE        the line's speed in bits a second, 10 bits a byte;\n"
    "                           0 means no waiting (default: $MARQUIL_BAUD, else\n"
    "                           the terminal's output speed; 0 when output is\n"
    "                           not a terminal; 38400 in a recording)\n"
    "  -e, --encoding=ENC     auto, cp437 or utf8: how bytes 128 to 255 are\n"
    "                           written (default: auto)\n"
    "  -l, --loop             play again from the start until a key is pressed\n"
    "      --sauce=MODE       strip, keep or show a SAUCE record (default: strip)\n"
    "  -c, --cast=FILE        write an asciicast v2 recording instead of playing\n"
    "      --html=FILE        write a web page that plays the files instead of\n"
    "                           playing (with --loop, the page loops)\n"
    "      --png=FILE         write a PNG picture of the art instead of playing\n"
    "      --gif=FILE         write an animated GIF of the art being drawn at the\n"
    "                           line's speed instead of playing (with --loop, it\n"
    "                           loops)\n"
    "      --font=NAME        the font of a picture or a page: IBM VGA, IBM VGA50,\n"
    "                           IBM EGA or IBM EGA43 (default: as the SAUCE\n"
    "                           record says, else as the screen's rows choose)\n"
    "      --letter-spacing=N 8 or 9 pixels a cell in a picture or a page\n"
    "                           (default: as the SAUCE record says, else 8)\n"
    "      --aspect=ASPECT    square or dos pixels, 1.35 times as tall, in a\n"
    "                           picture or a page (default: as the SAUCE record\n"
    "                           says, else square)\n"
    "      --scale=N          each pixel of a picture drawn N by N, 1 to 8\n"
    "  -s, --size=COLSxROWS   the screen's size, and the recording's (default: the\n"
    "                           SAUCE record's width, else 80, by 25 rows)\n"
    "      --view=VIEW        screen: the PC's screen, which scrolls; canvas: the\n"
    "                           whole art, as tall as it is (default: canvas for\n"
    "                           an ANSi whose SAUCE record makes it taller than\n"
    "                           the screen, else screen)\n"
    "      --screen=MODE      pc: show the art as the PC did, on any terminal;\n"
    "                           raw: pass the stream as it is (default: pc to a\n"
    "                           terminal and in a recording, raw to a file or pipe)\n"
    "      --ice              iCE colours: blinking gives a bright background\n"
    "                           (default: as the SAUCE record says)\n"
    "      --colors=PALETTE   vga or terminal colours for the PC's 16 (default:\n"
    "                           vga when $COLORTERM is truecolor or 24bit)\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "\n"
    "A key press ends the playback. Exit status: 0 at the end or a key, 1 when\n"
    "a file could not be read or an option is wrong, 130 after Ctrl-C.\n";

namespace {

// Codes for the options without a short letter. They start at 256, above any value a one-byte
// letter can have, so none can be mistaken for a letter in the switch.
enum LongOnly {
  sauce_option = 256,
  screen_option,
  ice_option,
  colors_option,
  html_option,
  png_option,
  gif_option,
  font_option,
  letter_spacing_option,
  aspect_option,
  scale_option,
  view_option,
};

// With a null flag pointer, getopt_long returns the last member as the option's code: a letter
// shared with the short form, or a LongOnly value. The entry of nulls marks the end of the table
// and must stay last.
constexpr option long_options[] = {
    {"baud", required_argument, nullptr, 'b'},
    {"encoding", required_argument, nullptr, 'e'},
    {"loop", no_argument, nullptr, 'l'},
    {"sauce", required_argument, nullptr, sauce_option},
    {"cast", required_argument, nullptr, 'c'},
    {"html", required_argument, nullptr, html_option},
    {"png", required_argument, nullptr, png_option},
    {"gif", required_argument, nullptr, gif_option},
    {"font", required_argument, nullptr, font_option},
    {"letter-spacing", required_argument, nullptr, letter_spacing_option},
    {"aspect", required_argument, nullptr, aspect_option},
    {"scale", required_argument, nullptr, scale_option},
    {"size", required_argument, nullptr, 's'},
    {"screen", required_argument, nullptr, screen_option},
    {"view", required_argument, nullptr, view_option},
    {"ice", no_argument, nullptr, ice_option},
    {"colors", required_argument, nullptr, colors_option},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

template <typename Number>
bool parse_number(std::string_view word, Number& value) {
  if (word.empty() || word.front() < '0' || word.front() > '9') return false;  // no sign, no space
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word has to be the number, so "9600x" fails because the conversion ends before the
  // x. A value too large for Number fails through the error code: 70000 does not fit 16 bits.
  return error == std::errc() && end == word.data() + word.size();
}

template <typename Choice>
struct Named {
  std::string_view name;
  Choice choice;
};

constexpr Named<Encoding> encodings[] = {
    {"auto", Encoding::automatic}, {"cp437", Encoding::cp437}, {"utf8", Encoding::utf8}};
constexpr Named<SauceMode> sauce_modes[] = {
    {"strip", SauceMode::strip}, {"keep", SauceMode::keep}, {"show", SauceMode::show}};
constexpr Named<ScreenMode> screen_modes[] = {{"pc", ScreenMode::pc}, {"raw", ScreenMode::raw}};
constexpr Named<ArtView> views[] = {{"screen", ArtView::screen}, {"canvas", ArtView::canvas}};
constexpr Named<Palette> palettes[] = {{"vga", Palette::vga}, {"terminal", Palette::terminal}};

// Sets `choice` to the one the word names; false when it names none.
template <typename Choice, std::size_t n>
bool pick(std::string_view word, const Named<Choice> (&names)[n], Choice& choice) {
  // The match is exact, case included, and `choice` keeps its old value when nothing matches.
  for (const Named<Choice>& c : names) {
    if (c.name == word) {
      choice = c.choice;
      return true;
    }
  }
  return false;
}

// The word goes in byte for byte; control bytes in it are made visible later, when Messages writes
// the line.
std::string quoted(std::string_view word) {
  std::string q(1, '\'');
  q += word;
  q += '\'';
  return q;
}

// getopt_long's own complaint about the option at argv[optind - 1], in the
// words GNU tools use.
std::string option_error(int code, int argc, char** argv) {
  std::string_view word = optind - 1 < argc ? argv[optind - 1] : "";
  if (word.starts_with("--")) {
    std::string name = quoted(word.substr(0, word.find('=')));
    // An argument given to an option that takes none is '?' from GNU's
    // getopt_long and ':' from others (mingw-w64's, the BSDs'): the '='
    // tells them apart.
    const bool given = word.find('=') != std::string_view::npos;
    // The ':' code without an '=' is a missing argument: "--baud" as the last word gives "option
    // '--baud' requires an argument".
    if (code == ':' && !given) return "option " + name + " requires an argument";
    // GNU's getopt_long leaves the option's code in optopt when it knew the name and 0 when it did
    // not. So "--loop=3" is told that it takes no argument, while "--lop=3" falls through to the
    // unrecognized text.
    if (code == ':' || optopt != 0) return "option " + name + " doesn't allow an argument";
    return "unrecognized or ambiguous option " + name;
  }
  std::string letter = quoted(std::string(1, static_cast<char>(optopt)));
  if (code == ':') return "option requires an argument -- " + letter;
  return "invalid option -- " + letter;
}

}  // namespace

// 0 is a valid result, meaning no waiting, and differs from none, which means the word is no rate.
// The largest rate is 4294967295; one more overflows and gives none.
std::optional<std::uint32_t> parse_baud(std::string_view word) {
  std::uint32_t baud = 0;
  if (!parse_number(word, baud)) return std::nullopt;
  return baud;
}

std::optional<Size> parse_size(std::string_view word) {
  std::size_t x = word.find_first_of("xX");
  // The split is at the first x, so "80x25" gives 80 and 25. In "80x25x2" the second part is
  // "25x2", which is no number, and in "80x" it is empty; both give none.
  if (x == std::string_view::npos) return std::nullopt;
  // Sixteen bits set the upper limit of 65535 by themselves: "65536x25" fails in parse_number.
  // Only zero needs a test of its own.
  std::uint16_t columns = 0, rows = 0;
  if (!parse_number(word.substr(0, x), columns) || !parse_number(word.substr(x + 1), rows)) return std::nullopt;
  if (columns == 0 || rows == 0) return std::nullopt;
  return Size{columns, rows};
}

std::optional<FontId> parse_font(std::string_view word) {
  std::string upper(word);
  // Only a to z are changed, by arithmetic and not by the locale, so the result is the same on
  // every system; digits, spaces and other bytes pass through.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return font_named(upper);
}

Palette colors_for(const char* colorterm) {
  // A string_view must not be made from a null pointer, so an unset variable is taken as an empty
  // word, which matches neither name and gives the terminal's palette.
  const std::string_view value = colorterm != nullptr ? colorterm : "";
  return value == "truecolor" || value == "24bit" ? Palette::vga : Palette::terminal;
}

ParsedOptions parse_options(int argc, char** argv) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  // Returns a copy of `parsed` with the error set. The options read before the failure stay in it,
  // so a caller has to look at the error before using them, as main does.
  auto fail = [&](std::string message) {
    parsed.error = std::move(message) + " (try 'marqplay --help')";
    return parsed;
  };
  optind = 0;                            // a fresh scan, also when called again
  opterr = 0;                            // the messages are ours, on one line
  const char* picture_option = nullptr;  // the last option that only a picture or a page takes
  // Needed because the scale is stored as a plain number: a given 1 could not be told from a
  // default of the same value when the scan is over.
  bool scale_given = false;
  int code;
  // The leading ':' makes a missing argument come back as ':' instead of '?', which option_error
  // relies on. A ':' after a letter means that the option takes an argument; -1 ends the scan.
  while ((code = getopt_long(argc, argv, ":b:e:lc:s:hV", long_options, nullptr)) != -1) {
    // optarg is null for options that take no argument.
    std::string_view arg = optarg != nullptr ? optarg : "";
    switch (code) {
      case 'b':
        // The test is whether a rate was parsed, not whether it is nonzero, so "-b 0" passes and
        // is stored as 0. When the option is repeated, the last one stands.
        if (!(o.baud = parse_baud(arg))) return fail("invalid baud rate " + quoted(arg));
        break;
      case 'e':
        if (!pick(arg, encodings, o.encoding)) return fail("invalid encoding " + quoted(arg) + ": auto, cp437 or utf8");
        break;
      case 'l':
        o.loop = true;
        break;
      case sauce_option:
        if (!pick(arg, sauce_modes, o.sauce))
          return fail("invalid SAUCE mode " + quoted(arg) + ": strip, keep or show");
        break;
      case 'c':
        // An empty name is refused here, so later code need only ask whether o.cast is set to know
        // that there is a name to write to.
        if (arg.empty()) return fail("empty file name for --cast");
        o.cast = std::string(arg);
        break;
      case html_option:
        if (arg.empty()) return fail("empty file name for --html");
        o.html = std::string(arg);
        break;
      case png_option:
        if (arg.empty()) return fail("empty file name for --png");
        o.png = std::string(arg);
        break;
      case gif_option:
        if (arg.empty()) return fail("empty file name for --gif");
        o.gif = std::string(arg);
        break;
      case font_option:
        if (!(o.picture.font = parse_font(arg)))
          return fail("invalid font " + quoted(arg) + ": IBM VGA, IBM VGA50, IBM EGA or IBM EGA43");
        picture_option = "--font";
        break;
      case letter_spacing_option:
        if (!(o.picture.letter_spacing = parse_letter_spacing(arg)))
          return fail("invalid letter spacing " + quoted(arg) + ": 8 or 9");
        picture_option = "--letter-spacing";
        break;
      case aspect_option:
        if (!(o.picture.aspect = parse_aspect(arg))) return fail("invalid aspect " + quoted(arg) + ": square or dos");
        picture_option = "--aspect";
        break;
      case scale_option: {
        std::optional<unsigned> scale = parse_scale(arg);
        if (!scale) return fail("invalid scale " + quoted(arg) + ": 1 to 8");
        o.picture.scale = *scale;
        scale_given = true;
        break;
      }
      case 's':
        if (!(o.size = parse_size(arg))) return fail("invalid size " + quoted(arg) + ": COLSxROWS, 1 to 65535 each");
        break;
      case screen_option: {
        // pick needs a plain variable to fill, while o.screen is an optional that has to stay
        // empty when the option is absent, so that the default can depend on the output.
        ScreenMode mode;
        if (!pick(arg, screen_modes, mode)) return fail("invalid screen " + quoted(arg) + ": pc or raw");
        o.screen = mode;
        break;
      }
      case view_option: {
        ArtView view;
        if (!pick(arg, views, view)) return fail("invalid view " + quoted(arg) + ": screen or canvas");
        o.view = view;
        break;
      }
      case ice_option:
        o.ice = true;
        break;
      case colors_option: {
        Palette palette;
        if (!pick(arg, palettes, palette)) return fail("invalid colors " + quoted(arg) + ": vga or terminal");
        o.colors = palette;
        break;
      }
      case 'h':
        // The scan goes on after --help, and a wrong option later on the line still fails: main
        // reports the error before it looks at this flag.
        o.help = true;
        break;
      case 'V':
        o.version = true;
        break;
      default:
        // Only '?' and ':' should arrive here; a new entry in long_options needs a case of its own
        // above or it is reported as an error.
        return fail(option_error(code, argc, argv));
    }
  }
  if (o.cast && o.sauce == SauceMode::show) return fail("--cast and --sauce=show do not go together");
  if (o.cast && o.loop) return fail("--cast and --loop do not go together");
  // --loop is not refused here, unlike for --cast and --png, since a page can loop by itself.
  if (o.html && o.sauce == SauceMode::show) return fail("--html and --sauce=show do not go together");
  // The modes that write a file instead of playing, one at a time.
  const std::pair<const char*, bool> writers[] = {{"--cast", o.cast.has_value()},
                                                  {"--html", o.html.has_value()},
                                                  {"--png", o.png.has_value()},
                                                  {"--gif", o.gif.has_value()}};
  const char* writer = nullptr;
  // `writer` holds the first mode found, and a second one ends the parse. The names come in the
  // table's order, not the command line's: "--gif=a --cast=b" gives "--cast and --gif do not go
  // together".
  for (const auto& [name, given] : writers) {
    if (!given) continue;
    if (writer != nullptr) return fail(std::string(writer) + " and " + name + " do not go together");
    writer = name;
  }
  // At most one writer is left by now, so `writer` is "--png" or "--gif" here and cannot be null.
  if ((o.png || o.gif) && o.sauce == SauceMode::show)
    return fail(std::string(writer) + " and --sauce=show do not go together");
  if (o.png && o.loop) return fail("--png and --loop do not go together");
  // A page scales itself to its window; the font and its cells are the
  // picture's.
  if (scale_given && !o.png && !o.gif) return fail("--scale is for --png and --gif");
  // Names only the last such option: with --font, then --aspect and no picture or page, the
  // message is about --aspect.
  if (picture_option != nullptr && !o.png && !o.gif && !o.html)
    return fail(std::string(picture_option) + " is for --png, --gif and --html");
  // optind is now at the first word that is no option. GNU's getopt_long moves such words behind
  // the options unless POSIXLY_CORRECT is set, so files may also stand between options.
  for (int i = optind; i < argc; ++i) o.files.emplace_back(argv[i]);
  // Keeps the rule that `files` is never empty, and makes standard input an ordinary entry.
  if (o.files.empty()) o.files.emplace_back("-");
  return parsed;
}

}  // namespace marquil::player
