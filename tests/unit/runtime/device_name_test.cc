/*
 * Checks that a word names a device only as a whole, in any case and with at most one colon after
 * it, and that its unit counts from 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/device_name.h"

namespace marquil::test {
namespace {

TEST(DeviceNames, EveryNameInAnyCaseWithAnOptionalColon) {
  struct Case {
    std::string word;
    rt::DeviceKind kind;
    int unit;
  };
  // COM1 is serial unit 0, the same as AUX, and LPT1 is printer unit 0, the same as PRN.
  const Case cases[] = {
      {"CON", rt::DeviceKind::console, 0},  {"con", rt::DeviceKind::console, 0},  {"Con:", rt::DeviceKind::console, 0},
      {"NUL", rt::DeviceKind::null, 0},     {"nul:", rt::DeviceKind::null, 0},    {"AUX", rt::DeviceKind::serial, 0},
      {"aux:", rt::DeviceKind::serial, 0},  {"PRN", rt::DeviceKind::printer, 0},  {"pRn", rt::DeviceKind::printer, 0},
      {"COM1", rt::DeviceKind::serial, 0},  {"com2", rt::DeviceKind::serial, 1},  {"COM3:", rt::DeviceKind::serial, 2},
      {"cOm4", rt::DeviceKind::serial, 3},  {"LPT1", rt::DeviceKind::printer, 0}, {"lpt2:", rt::DeviceKind::printer, 1},
      {"LPT3", rt::DeviceKind::printer, 2},
  };
  for (const Case& c : cases) {
    auto d = rt::parse_device_name(c.word);
    // Stops the test on an empty result, since the next lines dereference it.
    ASSERT_TRUE(d.has_value()) << c.word;
    EXPECT_EQ(d->kind, c.kind) << c.word;
    EXPECT_EQ(d->unit, c.unit) << c.word;
  }
}

// A number outside COM1 to COM4 or LPT1 to LPT3, a directory, an extension or a space is enough to
// make the word no device.
TEST(DeviceNames, NearMissesAreOrdinaryPaths) {
  for (std::string word :
       {"",      ":",   "CO",   "CONX", "CON::", "CON.TXT", "./CON", "/dev/CON", " CON", "COM0", "COM5",
        "COM10", "COM", "LPT0", "LPT4", "LPT",   "NULL",    "AUX1",  "PRN2",     "C0N",  "{ON"}) {
    EXPECT_FALSE(rt::parse_device_name(word).has_value()) << '"' << word << '"';
  }
}

}  // namespace
}  // namespace marquil::test
