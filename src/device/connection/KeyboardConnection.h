#pragma once
// The keyboard a program run talks to: the real one through hidapi, or the simulated one; with
// the trace wrappers when asked for, and the hot-plug watch.

#include <memory>
#include <optional>
#include <string>

#include <filesystem>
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

namespace zentrik {

struct ConnectionOptions {
    bool simulate = false;
    std::optional<std::filesystem::path> simulationFile;  // memory kept across runs
    // The event interface must open too (the caller waits for acknowledgements).
    bool needsEvents = false;
    // A real keyboard that is absent or cannot be opened still gives a connection, closed,
    // that the hot-plug watch opens when the keyboard arrives (the window program).
    bool waitForKeyboard = false;
};

class Connection {
  public:
    // Empty, with `problem` set to one line for the user, when no keyboard can be used. With
    // waitForKeyboard, a real keyboard that did not open gives a closed connection and `problem`
    // still says why.
    static std::unique_ptr<Connection> Open(const ConnectionOptions& options,
                                            const TraceSink& trace, std::string& problem);
    ~Connection();

    // Both interfaces are open (always, for the simulated keyboard).
    bool IsOpen() const;
    // Readable when a hot-plug change is pending; -1 when nothing is watched.
    int WatchDescriptor() const;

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

}  // namespace zentrik
