/*
 * Tests HidKeyboard with no keyboard attached, where every open reports NotFound and every
 * transfer fails without waiting, and checks that HotPlugMonitor hands out no change when none is
 * pending.
 */
#include "hid/HidKeyboard.h"

#include <gtest/gtest.h>

#include <chrono>

#include "hid/HotPlugMonitor.h"

namespace zentrik::hid {
namespace {

using namespace std::chrono_literals;

// Runs without a keyboard: every call on a closed handle fails at once instead of waiting.
TEST(HidKeyboard, WithoutAKeyboardNothingOpensAndEveryCallFails) {
    HidKeyboard keyboard;
    const auto configuration = keyboard.OpenConfiguration();
    // PermissionDenied also means a keyboard is there, so both outcomes skip the test instead of
    // failing it.
    if (configuration == OpenStatus::Opened || configuration == OpenStatus::PermissionDenied) {
        GTEST_SKIP() << "a keyboard is attached";
    }
    EXPECT_EQ(configuration, OpenStatus::NotFound);
    EXPECT_EQ(keyboard.OpenEvents(), OpenStatus::NotFound);
    EXPECT_FALSE(keyboard.IsConfigurationOpen());
    EXPECT_FALSE(keyboard.IsEventsOpen());
    EXPECT_TRUE(keyboard.OpenPaths().empty());

    FeatureReport feature{};
    Packet packet{};
    EventReport event{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(keyboard.SetFeature(feature), TransferStatus::Failed);
    EXPECT_EQ(keyboard.GetFeature(feature), TransferStatus::Failed);
    EXPECT_EQ(keyboard.WritePacket(packet), TransferStatus::Failed);
    EXPECT_EQ(keyboard.ReadPacket(packet), TransferStatus::Failed);
    EXPECT_EQ(keyboard.ReadEvent(event, 5s), EventStatus::Failed);
    // The five calls together, a 5 s event wait among them, must take under a second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

    keyboard.Close();
    // Closing twice must be harmless.
    keyboard.Close();
    EXPECT_TRUE(keyboard.OpenPaths().empty());
}

TEST(HotPlugMonitor, TakingWithNothingPendingReturnsAtOnce) {
    HotPlugMonitor monitor;
    // The descriptor is valid exactly when the monitor reports it started.
    EXPECT_EQ(monitor.FileDescriptor() >= 0, monitor.Started());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(monitor.TakeChange().has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace
}  // namespace zentrik::hid
