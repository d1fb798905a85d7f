#pragma once
// The keyboard's transfer errors, for whoever is finding out why the keyboard does not answer:
// one line each on standard error under the category "zentrik.device", with hidapi's own text.
// Quiet unless ZENTRIK_LOG names the category (ZENTRIK_LOG=zentrik.device, or "all"), as a
// failed transfer is already told to the user in the program's own words.

#include <string>
#include <string_view>

namespace zentrik::hid {

inline constexpr std::string_view DeviceLogCategory = "zentrik.device";

// Whether `setting` (the value of ZENTRIK_LOG: names separated by commas) turns the category on.
bool DeviceLogEnabledBy(std::string_view setting);

// The line for a failed transfer: "zentrik.device: WHAT failed: DETAIL".
std::string DeviceLogLine(std::string_view what, std::string_view detail);

// Writes the line when ZENTRIK_LOG turns the category on (read once per process).
void LogDeviceError(std::string_view what, std::string_view detail);

}  // namespace zentrik::hid
