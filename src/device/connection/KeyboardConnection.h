#pragma once
// The keyboard a program run talks to: the real one through hidapi, or the simulated one; with
// the trace wrappers when asked for, and the hot-plug watch.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "link/EventReader.h"
#include "link/HotPlugPolicy.h"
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

// Whether the keyboard can be used, and if not, why: as of the last attempt to open it.
enum class KeyboardAccess {
    Usable,
    Absent,  // not attached (or not all of its interfaces)
    Denied,  // attached, but this user may not open it: the udev rule is missing or not applied
    Failed,  // attached, and opening failed for another reason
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
    // The configuration interface is open: the keyboard can be read and written, even while its
    // event interface is not open yet (Watch retries that one).
    bool ConfigurationOpen() const;
    KeyboardAccess Access() const;
    // Readable when a hot-plug change is pending; -1 when nothing is watched.
    int WatchDescriptor() const;
    // How soon Watch wants to be called even if the descriptor stays quiet (the keyboard's settle
    // time after an arrival); empty when nothing is pending.
    std::optional<std::chrono::milliseconds> NextWake() const;

    ReportProtocol& Protocol() { return *protocol_; }
    Transport& Events() { return *transport_; }
    std::string Description() const;

    enum class Watched { Nothing, Lost, Back };
    // Follows the keyboard being unplugged and plugged in again; never sleeps. Call it when the
    // descriptor is readable and when NextWake() has passed. A removal of an open node stops the
    // reader and closes the keyboard at once. Arrivals (and udev's "change" and "bind" while a
    // side is closed) are settled first: once the keyboard has been quiet for 2 s, each closed
    // side is opened, a new reader started and, when the configuration side opened, the keyboard
    // re-read.
    Watched Watch(SyncEngine& engine, EventReader& reader);

  private:
    Connection();
    OpenNodes Nodes() const;
    bool Reopen(SyncEngine& engine, EventReader& reader);

    std::unique_ptr<sim::SimulatedKeyboard> simulated_;
    std::unique_ptr<hid::HidKeyboard> real_;
    std::unique_ptr<hid::HotPlugMonitor> monitor_;
    std::unique_ptr<HotPlugPolicy> policy_;  // with the monitor
    KeyboardAccess configurationAccess_ = KeyboardAccess::Usable;
    KeyboardAccess eventsAccess_ = KeyboardAccess::Usable;
    std::optional<std::string> simulationFile_;
    SleepingPacer sleeping_;
    std::unique_ptr<TracingTransport> tracingTransport_;
    std::unique_ptr<TracingPacer> tracingPacer_;
    Transport* transport_ = nullptr;
    std::unique_ptr<ReportProtocol> protocol_;
};

}  // namespace zentrik
