#include "connection/KeyboardConnection.h"

#include <algorithm>
#include <thread>

#include "hid/HidKeyboard.h"
#include "hid/HotPlugMonitor.h"
#include "sim/SimulatedKeyboard.h"

namespace zentrik {

namespace {

using namespace std::chrono_literals;

// The keyboard needs this long after it appears before it answers.
constexpr auto EnumerationTime = 2000ms;

const char* const RuleAdvice =
    "install the udev rule: sudo cp packaging/70-zentrik-keyboard.rules /etc/udev/rules.d/ && "
    "sudo udevadm control --reload && sudo udevadm trigger";

std::string DescribeOpen(hid::OpenStatus status, const char* side) {
    switch (status) {
        case hid::OpenStatus::NotFound:
            return "no keyboard found (use --simulate for the simulated keyboard)";
        case hid::OpenStatus::PermissionDenied:
            return std::string("the keyboard is attached but this user may not use its ") + side +
                   " interface; " + RuleAdvice;
        case hid::OpenStatus::Failed:
            return std::string("cannot open the keyboard's ") + side + " interface";
        default:
            return {};
    }
}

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
            connection->simulationFile_ = file;
        }
        device = connection->simulated_.get();
    } else {
        connection->real_ = std::make_unique<hid::HidKeyboard>();
        problem = DescribeOpen(connection->real_->OpenConfiguration(), "configuration");
        if (problem.empty()) {
            const auto events = connection->real_->OpenEvents();
            if (options.needsEvents) {
                problem = DescribeOpen(events, "event");
            }
        }
        if (!problem.empty() && !options.waitForKeyboard) {
            return nullptr;
        }
        connection->monitor_ = std::make_unique<hid::HotPlugMonitor>();
        device = connection->real_.get();
    }

    Pacer* pacer = &connection->sleeping_;
    if (trace) {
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
    return simulated_ || (real_->IsConfigurationOpen() && real_->IsEventsOpen());
}

int Connection::WatchDescriptor() const {
    return monitor_ && monitor_->Started() ? monitor_->FileDescriptor() : -1;
}

std::string Connection::Description() const {
    if (simulated_) {
        return simulationFile_ ? "simulated, memory in " + *simulationFile_
                               : "simulated, in memory";
    }
    std::string paths;
    for (const auto& path : real_->OpenPaths()) {
        paths += (paths.empty() ? "" : " and ") + path;
    }
    return paths;
}

Connection::Watched Connection::Watch(SyncEngine& engine, EventReader& reader) {
    if (!monitor_ || !monitor_->Started()) {
        return Watched::Nothing;
    }
    Watched watched = Watched::Nothing;
    while (const auto change = monitor_->TakeChange()) {
        if (change->kind == hid::DeviceChange::Kind::Removal) {
            const auto open = real_->OpenPaths();
            if (std::find(open.begin(), open.end(), change->devnode) == open.end()) {
                continue;  // some other device
            }
            reader.Stop();
            real_->Close();
            watched = Watched::Lost;
            continue;
        }
        std::this_thread::sleep_for(EnumerationTime);
        if (!real_->IsConfigurationOpen() &&
            real_->OpenConfiguration() == hid::OpenStatus::Opened) {
            (void)engine.ArrivalReRead();
            watched = Watched::Back;
        }
        if (!real_->IsEventsOpen() && real_->OpenEvents() == hid::OpenStatus::Opened &&
            !reader.Running()) {
            reader.Start();
            watched = Watched::Back;
        }
    }
    return watched;
}

}  // namespace zentrik
