#include "link/Trace.h"

namespace zentrik {

namespace {

std::string Line(const char* prefix, std::span<const std::uint8_t> bytes, TransferStatus status) {
    std::string line = prefix + HexBytes(bytes);
    if (status != TransferStatus::Ok) {
        line += " !";
    }
    return line;
}

}  // namespace

TransferStatus TracingTransport::SetFeature(const FeatureReport& report) {
    const auto status = inner_.SetFeature(report);
    sink_(Line("> F ", report, status));
    return status;
}

TransferStatus TracingTransport::GetFeature(FeatureReport& report) {
    const auto status = inner_.GetFeature(report);
    sink_(Line("< F ", report, status));
    return status;
}

TransferStatus TracingTransport::WritePacket(const Packet& packet) {
    const auto status = inner_.WritePacket(packet);
    sink_(Line("> P ", packet, status));
    return status;
}

TransferStatus TracingTransport::ReadPacket(Packet& packet) {
    const auto status = inner_.ReadPacket(packet);
    sink_(Line("< P ", packet, status));
    return status;
}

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
