/*
 * Builds the program's link to one keyboard, either the real one through HidKeyboard or the
 * simulated one, and keeps the real one's interfaces following hot-plug changes. Open picks the
 * device and can wrap it and the sleeping pacer in tracing wrappers. It then builds the
 * ReportProtocol on whichever object ends up outermost. Exactly one of simulated_ and real_ is
 * set, and the members that use real_ reach it only after the simulated case has been handled. For
 * a real keyboard, Watch passes the monitor's changes to HotPlugPolicy and closes on a removal. On
 * a settled wake it calls Reopen, which starts the EventReader before re-reading the
 * configuration.
 */
#include "connection/KeyboardConnection.h"

#include "hid/HidKeyboard.h"
#include "hid/HotPlugMonitor.h"
#include "sim/SimulatedKeyboard.h"

namespace zentrik {

namespace {

// Monotonic time for HotPlugPolicy and NextWake, so a change of the wall clock does not shift
// their deadlines.
class SteadyClock final : public Clock {
  public:
    std::int64_t NowMicroseconds() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// One static instance, shared by every HotPlugPolicy and by NextWake, so wake times and "now" come
// from the same clock.
const Clock& SystemClock() {
    static const SteadyClock clock;
    return clock;
}

// AlreadyOpen counts as usable; any status not listed falls through to Failed.
KeyboardAccess AccessOf(hid::OpenStatus status) {
    switch (status) {
        case hid::OpenStatus::Opened:
        case hid::OpenStatus::AlreadyOpen:
            return KeyboardAccess::Usable;
        case hid::OpenStatus::NotFound:
            return KeyboardAccess::Absent;
        case hid::OpenStatus::PermissionDenied:
            return KeyboardAccess::Denied;
        case hid::OpenStatus::Failed:
            break;
    }
    return KeyboardAccess::Failed;
}

// The worse of two reasons, as the user should hear it: a keyboard that is there but refused
// beats one that is partly missing.
KeyboardAccess Worse(KeyboardAccess first, KeyboardAccess second) {
    const auto rank = [](KeyboardAccess access) {
        switch (access) {
            case KeyboardAccess::Denied:
                return 3;
            case KeyboardAccess::Failed:
                return 2;
            case KeyboardAccess::Absent:
                return 1;
            case KeyboardAccess::Usable:
                break;
        }
        return 0;
    };
    // A tie keeps the first argument, which in Access is the configuration side's reason.
    return rank(first) >= rank(second) ? first : second;
}

// Opened and AlreadyOpen give an empty string, which Open reads as no problem.
std::string DescribeOpen(hid::OpenStatus status, const char* side) {
    switch (status) {
        case hid::OpenStatus::NotFound:
            return "no keyboard found (use --simulate for the simulated keyboard)";
        case hid::OpenStatus::PermissionDenied:
            return std::string("the keyboard is attached but this user may not open its ") + side +
                   " interface; `zentrikctl doctor` shows the fix";
        case hid::OpenStatus::Failed:
            return std::string("cannot open the keyboard's ") + side + " interface";
        default:
            return {};
    }
}

// Success gives an empty string; Open treats any other text as a reason to return no connection.
std::string DescribeSimulation(sim::OpenResult result, const std::string& file) {
    switch (result) {
        case sim::OpenResult::Unreadable:
            return "cannot read the simulation file " + file;
        case sim::OpenResult::Damaged:
            return "the simulation file " + file +
                   " is not a simulated keyboard's memory; it was left as it is";
        case sim::OpenResult::Unwritable:
            return "cannot create the simulation file " + file;
        default:
            return {};
    }
}

}  // namespace

Connection::Connection() = default;
Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::Open(const ConnectionOptions& options,
                                             const TraceSink& trace, std::string& problem) {
    // The constructor is private, so make_unique cannot reach it here.
    std::unique_ptr<Connection> connection(new Connection());
    Transport* device = nullptr;
    if (options.simulate) {
        connection->simulated_ = std::make_unique<sim::SimulatedKeyboard>();
        if (options.simulationFile) {
            const auto file = options.simulationFile->string();
            problem = DescribeSimulation(connection->simulated_->OpenFile(file), file);
            if (!problem.empty()) {
                return nullptr;
            }
            // Kept only once the file has opened; Description shows it.
            connection->simulationFile_ = file;
        }
        device = connection->simulated_.get();
    } else {
        connection->real_ = std::make_unique<hid::HidKeyboard>();
        const auto configuration = connection->real_->OpenConfiguration();
        problem = DescribeOpen(configuration, "configuration");
        // Tried even when the configuration side did not open, so that Access() knows both.
        const auto events = connection->real_->OpenEvents();
        // The configuration side's reason takes precedence; the event side's reason is reported
        // only when configuration opened and the caller needs events.
        if (problem.empty() && options.needsEvents) {
            problem = DescribeOpen(events, "event");
        }
        // Both sides are recorded whatever the outcome, so Access can later name the worse reason.
        connection->configurationAccess_ = AccessOf(configuration);
        connection->eventsAccess_ = AccessOf(events);
        // With waitForKeyboard, a failure still returns a closed connection, and `problem` keeps
        // the reason for the caller.
        if (!problem.empty() && !options.waitForKeyboard) {
            return nullptr;
        }
        // Only a real keyboard gets the monitor and the policy; Watch, WatchDescriptor and
        // NextWake do nothing without them.
        connection->monitor_ = std::make_unique<hid::HotPlugMonitor>();
        connection->policy_ = std::make_unique<HotPlugPolicy>(SystemClock());
        device = connection->real_.get();
    }

    Pacer* pacer = &connection->sleeping_;
    if (trace) {
        // The tracers wrap the bare device and pacer; the protocol and Events() then use the
        // wrappers, so every transfer and pause goes through the trace.
        connection->tracingTransport_ = std::make_unique<TracingTransport>(*device, trace);
        connection->tracingPacer_ = std::make_unique<TracingPacer>(*pacer, trace);
        device = connection->tracingTransport_.get();
        pacer = connection->tracingPacer_.get();
    }
    connection->transport_ = device;
    connection->protocol_ = std::make_unique<ReportProtocol>(*device, *pacer);
    return connection;
}

bool Connection::IsOpen() const {
    // real_ is set whenever simulated_ is not, because Open creates exactly one of them.
    return simulated_ || (real_->IsConfigurationOpen() && real_->IsEventsOpen());
}

bool Connection::ConfigurationOpen() const {
    return simulated_ || real_->IsConfigurationOpen();
}

KeyboardAccess Connection::Access() const {
    if (IsOpen()) {
        return KeyboardAccess::Usable;
    }
    // A side that is open now counts as Usable whatever its recorded reason; for example,
    // configuration open and events Denied gives Denied.
    return Worse(real_->IsConfigurationOpen() ? KeyboardAccess::Usable : configurationAccess_,
                 real_->IsEventsOpen() ? KeyboardAccess::Usable : eventsAccess_);
}

int Connection::WatchDescriptor() const {
    // -1 for the simulated keyboard, which has no monitor, and while the monitor has not started.
    return monitor_ && monitor_->Started() ? monitor_->FileDescriptor() : -1;
}

std::string Connection::Description() const {
    if (simulated_) {
        return simulationFile_ ? "simulated, memory in " + *simulationFile_
                               : "simulated, in memory";
    }
    std::string paths;
    for (const auto& path : real_->OpenPaths()) {
        // Paths are joined with " and "; the result is empty when a real keyboard has no side
        // open.
        paths += (paths.empty() ? "" : " and ") + path;
    }
    return paths;
}

std::optional<std::chrono::milliseconds> Connection::NextWake() const {
    const auto wakeAt = policy_ ? policy_->WakeAt() : std::nullopt;
    if (!wakeAt) {
        return std::nullopt;
    }
    // Rounded up: a timer that fires a little early only asks again.
    const std::int64_t microseconds = *wakeAt - SystemClock().NowMicroseconds();
    // For example, 1500 µs left gives (1500 + 999) / 1000 = 2 ms; a wake that is already due gives
    // 0.
    return std::chrono::milliseconds(microseconds <= 0 ? 0 : (microseconds + 999) / 1000);
}

OpenNodes Connection::Nodes() const {
    const auto paths = real_->OpenPaths();  // configuration first
    OpenNodes nodes;
    std::size_t next = 0;
    // OpenPaths skips closed sides, so the index moves on only past an open one: with
    // configuration closed, paths[0] is the event node.
    if (real_->IsConfigurationOpen() && next < paths.size()) {
        nodes.configuration = paths[next++];
    }
    if (real_->IsEventsOpen() && next < paths.size()) {
        nodes.events = paths[next];
    }
    return nodes;
}

Connection::Watched Connection::Watch(SyncEngine& engine, EventReader& reader) {
    if (!policy_ || !monitor_->Started()) {
        return Watched::Nothing;
    }
    Watched watched = Watched::Nothing;
    // All pending changes are taken before the wake check below.
    while (const auto event = monitor_->TakeChange()) {
        // The reader is stopped before the keyboard closes under it. Both reasons become Absent
        // until a reopen records new ones.
        if (policy_->OnEvent(*event, Nodes()).step == HotPlugStep::Close) {
            reader.Stop();
            real_->Close();
            configurationAccess_ = KeyboardAccess::Absent;
            eventsAccess_ = KeyboardAccess::Absent;
            watched = Watched::Lost;
        }
    }
    // This runs after the changes, so a settled arrival can reopen within the same call; Back then
    // replaces Lost.
    if (policy_->OnWake(Nodes()).step == HotPlugStep::OpenAndReread && Reopen(engine, reader)) {
        watched = Watched::Back;
    }
    return watched;
}

bool Connection::Reopen(SyncEngine& engine, EventReader& reader) {
    // Taken before the opens, so the re-read below runs only when this call opened the
    // configuration side.
    const bool configurationWasOpen = real_->IsConfigurationOpen();
    if (!configurationWasOpen) {
        configurationAccess_ = AccessOf(real_->OpenConfiguration());
    }
    if (!real_->IsEventsOpen()) {
        eventsAccess_ = AccessOf(real_->OpenEvents());
    }
    bool back = false;
    // The reader first, so that the re-read's writes are acknowledged.
    if (real_->IsEventsOpen() && !reader.Running()) {
        reader.Start();
        back = true;
    }
    if (!configurationWasOpen && real_->IsConfigurationOpen()) {
        (void)engine.ArrivalReRead();
        back = true;
    }
    return back;
}

}  // namespace zentrik
