#pragma once
// The keyboard a zentrikctl run talks to: the real one through hidapi, or the simulated one;
// with the --trace wrappers when asked for, and the hot-plug watch for `listen`.

#include <memory>
#include <optional>
#include <string>

#include "Options.h"
#include "link/EventReader.h"
#include "link/ReportProtocol.h"
#include "link/SyncEngine.h"
#include "link/Trace.h"

namespace zentrik::hid {
class HidKeyboard;
class HotPlugMonitor;
}  // namespace zentrik::hid

namespace zentrik::sim {
class SimulatedKeyboard;
}

namespace zentrik::cli {

class Connection {
  public:
    // Empty, with `problem` set to one line for the user, when no keyboard can be used.
    // `needsEvents`: the command waits for acknowledgements, so the event interface must open.
    static std::unique_ptr<Connection> Open(const Options& options, bool needsEvents,
                                            const TraceSink& trace, std::string& problem);
    ~Connection();

    ReportProtocol& Protocol() { return *protocol_; }
    Transport& Events() { return *transport_; }
    std::string Description() const;

    enum class Watched { Nothing, Lost, Back };
    // Follows the keyboard being unplugged and plugged in again: a removal stops the reader and
    // closes the keyboard; an arrival reopens it, re-reads it and starts a new reader.
    Watched Watch(SyncEngine& engine, EventReader& reader);

  private:
    Connection();

    std::unique_ptr<sim::SimulatedKeyboard> simulated_;
    std::unique_ptr<hid::HidKeyboard> real_;
    std::unique_ptr<hid::HotPlugMonitor> monitor_;
    std::optional<std::string> simulationFile_;
    SleepingPacer sleeping_;
    std::unique_ptr<TracingTransport> tracingTransport_;
    std::unique_ptr<TracingPacer> tracingPacer_;
    Transport* transport_ = nullptr;
    std::unique_ptr<ReportProtocol> protocol_;
};

}  // namespace zentrik::cli
