// A colour slot goes out and comes back red, green, blue, in that order. White hides a swap, so
// the colour here has three different components.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/ReportProtocol.h"
#include "sim/SimulatedKeyboard.h"
#include "support/Recording.h"

namespace zentrik {
namespace {

constexpr Colour Distinct{0x12, 0x34, 0x56};

TEST(ColourWireOrder, WriteSendsRedGreenBlueInBytesFourToSix) {
    sim::SimulatedKeyboard keyboard;
    testing::TraceRecorder trace(keyboard);
    ReportProtocol protocol(trace.transport, trace.pacer);
    ConfigImage image;
    image.lightColours[3] = Distinct;

    ASSERT_EQ(protocol.WriteColourSlot(image, 3), TransferStatus::Ok);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"> F 00 14 00 03 12 34 56 00 4C", "~ 20"}));
    EXPECT_EQ(keyboard.Memory().colours[3], Distinct);
}

TEST(ColourWireOrder, ReadStoresBytesFourToSixAsRedGreenBlue) {
    sim::SimulatedKeyboard keyboard;
    auto memory = keyboard.Memory();
    memory.colours[5] = Distinct;
    keyboard.SetMemory(memory);
    testing::TraceRecorder trace(keyboard);
    ReportProtocol protocol(trace.transport, trace.pacer);
    ConfigImage image;

    ASSERT_EQ(protocol.ReadColourSlot(image, 5), TransferStatus::Ok);
    ASSERT_EQ(trace.lines.size(), 4u);
    EXPECT_EQ(trace.lines[2].substr(0, 27), "< F 00 94 00 05 12 34 56 00");
    EXPECT_EQ(image.lightColours[5], Distinct);
}

}  // namespace
}  // namespace zentrik
