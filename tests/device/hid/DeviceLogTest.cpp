/*
 * Tests when the device log is on: a comma-separated setting turns it on when an entry is exactly
 * "zentrik.device" or "all", with no prefix match or space trimming; and DeviceLogLine, which adds
 * ": " and the reason after "failed" only when a reason is given.
 */
#include "hid/DeviceLog.h"

#include <gtest/gtest.h>

namespace zentrik::hid {
namespace {

TEST(DeviceLog, OnlyTheNamedCategoryOrAllTurnsItOn) {
    const struct {
        const char* setting;
        bool enabled;
    } cases[] = {
        {"", false},
        {"zentrik.device", true},
        {"all", true},
        {"zentrik.ui,zentrik.device", true},
        {"zentrik.device,", true},
        {"zentrik.devices", false},
        {"zentrik", false},
        {" zentrik.device", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceLogEnabledBy(c.setting), c.enabled) << '"' << c.setting << '"';
    }
    EXPECT_EQ(DeviceLogLine("writing a packet", "Input/output error"),
              "zentrik.device: writing a packet failed: Input/output error");
    EXPECT_EQ(DeviceLogLine("reading a packet", ""), "zentrik.device: reading a packet failed");
}

}  // namespace
}  // namespace zentrik::hid
