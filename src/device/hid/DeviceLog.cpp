/*
 * Formats device-transfer failures and prints them to stderr, gated by the comma-separated
 * ZENTRIK_LOG setting, which is read once.
 */
#include "hid/DeviceLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zentrik::hid {

bool DeviceLogEnabledBy(std::string_view setting) {
    // For example, with "ui,zentrik.device", "ui" does not match and the rest after the comma
    // does; an empty name between commas is simply passed over.
    while (!setting.empty()) {
        const auto comma = setting.find(',');
        const auto name = setting.substr(0, comma);
        if (name == DeviceLogCategory || name == "all") {
            return true;
        }
        setting = comma == std::string_view::npos ? std::string_view() : setting.substr(comma + 1);
    }
    return false;
}

std::string DeviceLogLine(std::string_view what, std::string_view detail) {
    std::string line(DeviceLogCategory);
    line += ": ";
    line += what;
    line += " failed";
    if (!detail.empty()) {
        line += ": ";
        line += detail;
    }
    return line;
}

void LogDeviceError(std::string_view what, std::string_view detail) {
    // A function-local static, so the environment is read once even when several threads log.
    static const bool enabled = [] {
        const char* setting = std::getenv("ZENTRIK_LOG");
        return setting != nullptr && DeviceLogEnabledBy(setting);
    }();
    if (!enabled) {
        return;
    }
    // Serialises fputs so that lines from concurrent threads stay whole.
    static std::mutex lock;
    const std::string line = DeviceLogLine(what, detail) + '\n';
    std::lock_guard guard(lock);
    std::fputs(line.c_str(), stderr);
}

}  // namespace zentrik::hid
