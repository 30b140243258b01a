// The device names a file word can give: CON, NUL, AUX, PRN, COM1 to COM4
// and LPT1 to LPT3, in any case, with an optional trailing colon. Which
// device of the system each one stands for is the platform's to say.
#pragma once

#include <optional>
#include <string_view>

namespace marquil::rt {

enum class DeviceKind { console, null, serial, printer };

struct Device {
  DeviceKind kind;
  int unit = 0;  // the port number counted from 0: COM1 is serial 0
};

std::optional<Device> parse_device_name(std::string_view word);

}  // namespace marquil::rt
