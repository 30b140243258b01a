/*
 * Follows a DOS device name through parse_device_name and device_path to the path Windows opens.
 * Only CON has different paths for reading and writing; AUX means COM1 and PRN means LPT1, and
 * neither case nor a closing colon matters.
 */
#include <gtest/gtest.h>

#include "runtime/win32/device_path.h"

namespace marquil::test {
namespace {

TEST(DevicePath, EachDeviceNameOpensWindowsOwnDevice) {
  struct Case {
    const char* word;
    const wchar_t* reading;
    const wchar_t* writing;
  };
  const Case cases[] = {
      {"CON", L"CONIN$", L"CONOUT$"},
      {"con:", L"CONIN$", L"CONOUT$"},
      {"NUL", L"NUL", L"NUL"},
      {"AUX", L"\\\\.\\COM1", L"\\\\.\\COM1"},
      {"COM4", L"\\\\.\\COM4", L"\\\\.\\COM4"},
      {"PRN", L"\\\\.\\LPT1", L"\\\\.\\LPT1"},
      {"lpt3:", L"\\\\.\\LPT3", L"\\\\.\\LPT3"},
  };
  for (const Case& c : cases) {
    auto device = rt::parse_device_name(c.word);
    // An ASSERT, since the device is dereferenced next.
    ASSERT_TRUE(device) << c.word;
    EXPECT_EQ(rt::device_path(*device, true), c.reading) << c.word;
    EXPECT_EQ(rt::device_path(*device, false), c.writing) << c.word;
  }
}

}  // namespace
}  // namespace marquil::test
