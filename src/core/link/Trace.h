#pragma once
// Transport and pacer wrappers that describe every transfer and pause in one line each:
//   > F <9 bytes>   feature report sent        < F <9 bytes>   feature reply
//   > P <65 bytes>  packet written             < P <65 bytes>  packet read
//   < E <4 bytes>   event report               ~ <ms>          a pause
// A failed read is marked with a trailing " !"; a failed write is followed by the line "! F" or
// "! P".

#include <functional>
#include <string>

#include "link/Transport.h"

namespace zentrik {

using TraceSink = std::function<void(const std::string& line)>;

class TracingTransport final : public Transport {
  public:
    TracingTransport(Transport& inner, TraceSink sink) : inner_(inner), sink_(std::move(sink)) {}

    TransferStatus SetFeature(const FeatureReport& report) override;
    TransferStatus GetFeature(FeatureReport& report) override;
    TransferStatus WritePacket(const Packet& packet) override;
    TransferStatus ReadPacket(Packet& packet) override;
    EventStatus ReadEvent(EventReport& report, std::chrono::milliseconds timeout) override;
    bool CanInterruptEventWait() const override { return inner_.CanInterruptEventWait(); }
    void InterruptEventWait() override { inner_.InterruptEventWait(); }

  private:
    Transport& inner_;
    TraceSink sink_;
};

class TracingPacer final : public Pacer {
  public:
    TracingPacer(Pacer& inner, TraceSink sink) : inner_(inner), sink_(std::move(sink)) {}
    void Pause(int milliseconds) override;

  private:
    Pacer& inner_;
    TraceSink sink_;
};

}  // namespace zentrik
