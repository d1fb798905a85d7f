/*
 * Wraps a transport and a pacer so that each transfer, event and pause is handed to the sink as
 * one text line, then passed on to the wrapped object unchanged. Sends are traced before the inner
 * call. Reads are traced after it, so the line shows the bytes that came back. The wrappers hold
 * no state beyond the inner reference and the sink.
 */
#include "link/Trace.h"

namespace zentrik {

namespace {

// Builds the prefix plus the hex of the bytes; a failed status appends " !", so a failed read
// still shows whatever the buffer was left holding.
std::string Line(const char* prefix, std::span<const std::uint8_t> bytes, TransferStatus status) {
    std::string line = prefix + HexBytes(bytes);
    if (status != TransferStatus::Ok) {
        line += " !";
    }
    return line;
}

}  // namespace

// What is sent is traced before it goes, so that the keyboard's answer to it (an event report
// traced by the reader thread) can never stand above it.
TransferStatus TracingTransport::SetFeature(const FeatureReport& report) {
    sink_(Line("> F ", report, TransferStatus::Ok));
    const auto status = inner_.SetFeature(report);
    if (status != TransferStatus::Ok) {
        sink_("! F");
    }
    return status;
}

TransferStatus TracingTransport::GetFeature(FeatureReport& report) {
    const auto status = inner_.GetFeature(report);
    sink_(Line("< F ", report, status));
    return status;
}

// Traced like SetFeature: the bytes go out first, and a failed write adds a separate "! P" line
// after them.
TransferStatus TracingTransport::WritePacket(const Packet& packet) {
    sink_(Line("> P ", packet, TransferStatus::Ok));
    const auto status = inner_.WritePacket(packet);
    if (status != TransferStatus::Ok) {
        sink_("! P");
    }
    return status;
}

TransferStatus TracingTransport::ReadPacket(Packet& packet) {
    const auto status = inner_.ReadPacket(packet);
    sink_(Line("< P ", packet, status));
    return status;
}

// A timeout writes no line, so polling with short timeouts leaves nothing in the trace.
EventStatus TracingTransport::ReadEvent(EventReport& report, std::chrono::milliseconds timeout) {
    const auto status = inner_.ReadEvent(report, timeout);
    if (status == EventStatus::Received) {
        sink_("< E " + HexBytes(report));
    } else if (status == EventStatus::Failed) {
        sink_("< E !");
    }
    return status;
}

void TracingPacer::Pause(int milliseconds) {
    sink_("~ " + std::to_string(milliseconds));
    inner_.Pause(milliseconds);
}

}  // namespace zentrik
