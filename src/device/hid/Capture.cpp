/*
 * Opens both interfaces of the real keyboard and runs a short read-then-rewrite exchange through
 * ReportProtocol. It then writes the report descriptors, and the raw lengths HidKeyboard noted
 * during the exchange, in the header's text format. The capture is written whether or not the
 * exchange succeeded.
 */
#include "hid/Capture.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "hid/HidKeyboard.h"
#include "keyboard/ConfigImage.h"
#include "link/ReportProtocol.h"

namespace zentrik::hid {

namespace {

using namespace std::chrono_literals;

// Each byte gets a leading space, so the text can follow its label directly; four chars hold the
// space, two digits and the terminator.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[4];
    for (const auto byte : bytes) {
        std::snprintf(digits, sizeof digits, " %02x", static_cast<unsigned>(byte));
        text += digits;
    }
    return text;
}

const char* Describe(OpenStatus status) {
    switch (status) {
        case OpenStatus::NotFound:
            return "not found";
        case OpenStatus::PermissionDenied:
            return "permission denied";
        default:
            return "cannot be opened";
    }
}

}  // namespace

bool WriteKeyboardCapture(std::ostream& out, std::string& problem) {
    HidKeyboard keyboard;
    const auto configuration = keyboard.OpenConfiguration();
    // Both sides are opened before either status is checked, so the capture holds the descriptor
    // of whichever side did open.
    const auto events = keyboard.OpenEvents();
    problem.clear();
    if (configuration != OpenStatus::Opened) {
        problem = std::string("the keyboard's configuration interface: ") + Describe(configuration);
    } else if (events != OpenStatus::Opened) {
        problem = std::string("the keyboard's event interface: ") + Describe(events);
    }
    if (problem.empty()) {
        SleepingPacer pacer;
        ReportProtocol protocol(keyboard, pacer);
        DeviceIdentity identity;
        auto image = std::make_unique<ConfigImage>();
        EventReport report{};
        // The || chain stops at the first failure. The rate write sends back the rate just read,
        // so the keyboard keeps its setting.
        if (protocol.ReadIdentity(identity) != TransferStatus::Ok ||
            protocol.ReadKeyEnableMask(*image) != TransferStatus::Ok ||
            protocol.ReadReportRate(*image) != TransferStatus::Ok ||
            protocol.WriteReportRate(*image) != TransferStatus::Ok) {
            problem = "the keyboard did not answer";
        } else if (keyboard.ReadEvent(report, 1s) != EventStatus::Received) {
            problem = "the keyboard did not acknowledge a write";
        }
    }
    const auto lengths = keyboard.LastRawLengths();
    out << "zentrik-keyboard-capture 1\n"
        << "configuration-descriptor" << Hex(keyboard.ConfigurationDescriptor()) << '\n'
        << "events-descriptor" << Hex(keyboard.EventsDescriptor()) << '\n'
        << "feature-reply-length " << lengths.featureReply << '\n'
        << "packet-length " << lengths.packet << '\n'
        << "event-length " << lengths.event << '\n';
    // Also false when writing to the stream failed, even after a good exchange.
    return problem.empty() && static_cast<bool>(out);
}

}  // namespace zentrik::hid
