#include "hid/HidKeyboard.h"

#include <hidapi.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <optional>

#include "hid/HidrawNode.h"
#include "link/Discovery.h"

namespace zentrik::hid {

namespace {

// hid_init once per process; hid_exit when the process ends.
class HidLibrary {
  public:
    static void Ensure() { static HidLibrary library; }

  private:
    HidLibrary() { hid_init(); }
    ~HidLibrary() { hid_exit(); }
};

constexpr int PacketReadTimeoutMilliseconds = 1000;
// Room for any input report of the event interface, so that a longer one shows its length.
constexpr std::size_t EventReadBufferSize = 64;

std::vector<HidInterfaceInfo> KeyboardInterfaces() {
    std::vector<HidInterfaceInfo> interfaces;
    hid_device_info* const list = hid_enumerate(KeyboardVendorId, KeyboardProductId);
    std::map<std::string, bool> declaresReport4;  // one descriptor read per node
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
        if (info->path == nullptr) {
            continue;
        }
        const std::string path = info->path;
        const auto [known, isNew] = declaresReport4.try_emplace(path, false);
        if (isNew) {
            known->second = DeclaresInputReport(ReadReportDescriptor(path), EventReportId);
        }
        interfaces.push_back(
            {path, info->vendor_id, info->product_id, info->interface_number, known->second});
    }
    hid_free_enumeration(list);
    return interfaces;
}

int ClampedMilliseconds(std::chrono::milliseconds duration) {
    return static_cast<int>(
        std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, INT_MAX));
}

}  // namespace

HidKeyboard::HidKeyboard() {
    HidLibrary::Ensure();
}

HidKeyboard::~HidKeyboard() {
    Close();
}

OpenStatus HidKeyboard::OpenConfiguration() {
    return Open(configuration_, Role::Configuration);
}

OpenStatus HidKeyboard::OpenEvents() {
    return Open(events_, Role::Events);
}

OpenStatus HidKeyboard::Open(Side& side, Role role) {
    if (IsOpen(side)) {
        return OpenStatus::AlreadyOpen;
    }
    const auto interfaces = KeyboardInterfaces();
    const auto path = role == Role::Configuration
                          ? ChooseConfigurationInterface(interfaces, NativePathRules)
                          : ChooseEventInterface(interfaces, NativePathRules);
    if (!path) {
        return OpenStatus::NotFound;
    }
    hid_device* const device = hid_open_path(path->c_str());
    if (device == nullptr) {
        switch (CheckNodeAccess(*path)) {
            case NodeAccess::Denied:
                return OpenStatus::PermissionDenied;
            case NodeAccess::Missing:
                return OpenStatus::NotFound;  // unplugged since the enumeration
            default:
                return OpenStatus::Failed;
        }
    }
    std::lock_guard ioLock(side.io);
    if (side.device != nullptr) {  // another thread opened it meanwhile
        hid_close(device);
        return OpenStatus::AlreadyOpen;
    }
    side.device = device;
    std::lock_guard stateLock(side.state);
    side.path = *path;
    return OpenStatus::Opened;
}

void HidKeyboard::Close() {
    CloseSide(configuration_);
    CloseSide(events_);
}

void HidKeyboard::CloseSide(Side& side) {
    std::lock_guard ioLock(side.io);
    if (side.device != nullptr) {
        hid_close(side.device);
        side.device = nullptr;
    }
    std::lock_guard stateLock(side.state);
    side.path.clear();
}

bool HidKeyboard::IsOpen(const Side& side) {
    std::lock_guard lock(side.state);
    return !side.path.empty();
}

bool HidKeyboard::IsConfigurationOpen() const {
    return IsOpen(configuration_);
}

bool HidKeyboard::IsEventsOpen() const {
    return IsOpen(events_);
}

std::vector<std::string> HidKeyboard::OpenPaths() const {
    std::vector<std::string> paths;
    for (const Side* side : {&configuration_, &events_}) {
        std::lock_guard lock(side->state);
        if (!side->path.empty()) {
            paths.push_back(side->path);
        }
    }
    return paths;
}

TransferStatus HidKeyboard::SetFeature(const FeatureReport& report) {
    std::lock_guard lock(configuration_.io);
    if (configuration_.device == nullptr) {
        return TransferStatus::Failed;
    }
    const int sent = hid_send_feature_report(configuration_.device, report.data(), report.size());
    return sent == static_cast<int>(report.size()) ? TransferStatus::Ok : TransferStatus::Failed;
}

TransferStatus HidKeyboard::GetFeature(FeatureReport& report) {
    std::lock_guard lock(configuration_.io);
    if (configuration_.device == nullptr) {
        return TransferStatus::Failed;
    }
    FeatureReport reply{};  // byte 0 asks for report id 0
    const int received = hid_get_feature_report(configuration_.device, reply.data(), reply.size());
    if (received != static_cast<int>(reply.size())) {
        return TransferStatus::Failed;
    }
    reply[0] = 0;
    report = reply;
    return TransferStatus::Ok;
}

TransferStatus HidKeyboard::WritePacket(const Packet& packet) {
    std::lock_guard lock(configuration_.io);
    if (configuration_.device == nullptr) {
        return TransferStatus::Failed;
    }
    const int written = hid_write(configuration_.device, packet.data(), packet.size());
    return written == static_cast<int>(packet.size()) ? TransferStatus::Ok : TransferStatus::Failed;
}

TransferStatus HidKeyboard::ReadPacket(Packet& packet) {
    std::lock_guard lock(configuration_.io);
    if (configuration_.device == nullptr) {
        return TransferStatus::Failed;
    }
    // The packets carry no report id, so hidapi delivers the 64 payload bytes alone; a backend
    // that keeps the id byte delivers all 65.
    Packet buffer{};
    const int received = hid_read_timeout(configuration_.device, buffer.data(), buffer.size(),
                                          PacketReadTimeoutMilliseconds);
    if (received == static_cast<int>(PacketPayloadSize)) {
        packet[0] = 0;
        std::copy_n(buffer.begin(), PacketPayloadSize, packet.begin() + 1);
        return TransferStatus::Ok;
    }
    if (received == static_cast<int>(PacketSize) && buffer[0] == 0) {
        packet = buffer;
        return TransferStatus::Ok;
    }
    return TransferStatus::Failed;  // nothing within the wait, an error, or a foreign report
}

EventStatus HidKeyboard::ReadEvent(EventReport& report, std::chrono::milliseconds timeout) {
    std::lock_guard lock(events_.io);
    if (events_.device == nullptr) {
        return EventStatus::Failed;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::max(timeout, std::chrono::milliseconds{0});
    std::array<std::uint8_t, EventReadBufferSize> buffer{};
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int received = hid_read_timeout(events_.device, buffer.data(), buffer.size(),
                                              ClampedMilliseconds(left));
        if (received < 0) {
            return EventStatus::Failed;
        }
        if (received == 0) {
            return EventStatus::TimedOut;
        }
        if (received == static_cast<int>(EventReportSize)) {
            std::copy_n(buffer.begin(), EventReportSize, report.begin());
            return EventStatus::Received;
        }
        // Another report of the interface (keys, media keys): not an event report.
        if (std::chrono::steady_clock::now() >= deadline) {
            return EventStatus::TimedOut;
        }
    }
}

}  // namespace zentrik::hid
