#include "hid/HidKeyboard.h"

#include <dlfcn.h>
#include <hidapi.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <map>

#include "hid/DeviceLog.h"
#include "hid/HidrawNode.h"

namespace zentrik::hid {

namespace {

using namespace std::chrono_literals;

// hid_init once per process; hid_exit when the process ends. The same place installs the
// handler of the signal that interrupts a blocked event read.
class HidLibrary {
  public:
    static int WakeSignal() {
        static HidLibrary library;
        return library.wakeSignal_;
    }

  private:
    HidLibrary() : wakeSignal_(SIGRTMIN + 1) {
        hid_init();
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: the read must return with EINTR
        sigaction(wakeSignal_, &action, nullptr);
    }
    ~HidLibrary() { hid_exit(); }

    int wakeSignal_;
};

constexpr int PacketReadTimeoutMilliseconds = 1000;
// Room for any input report of the event interface, so that a longer one shows its length.
constexpr std::size_t EventReadBufferSize = 64;
// Bounds the throwing away of stale input on a keyboard that never stops sending.
constexpr int MaxStaleReports = 256;
// The kernel's limit for a HID report descriptor.
constexpr std::size_t MaxDescriptorSize = 4096;
// How often a waker repeats its signal while the reader has not yet left its read: the first
// one may land just before the read begins.
constexpr auto WakeRepeat = 2ms;

// hidapi's text for the last error on `device`, as UTF-8 (its text is a wide string).
std::string HidErrorText(hid_device* device) {
    const wchar_t* text = hid_error(device);
    std::string narrow;
    for (; text != nullptr && *text != L'\0'; ++text) {
        const auto c = static_cast<std::uint32_t>(*text);
        if (c < 0x80) {
            narrow += static_cast<char>(c);
        } else if (c < 0x800) {
            narrow += static_cast<char>(0xC0 | (c >> 6));
            narrow += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            narrow += static_cast<char>(0xE0 | (c >> 12));
            narrow += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            narrow += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            narrow += '?';
        }
    }
    return narrow;
}

// hidapi from 0.14 on reads report descriptors itself (and a test double of hidapi answers it);
// older ones do not have the call, so it is looked up at run time.
using GetReportDescriptor = int (*)(hid_device*, unsigned char*, size_t);

GetReportDescriptor HidapiDescriptorReader() {
    static const auto reader =
        reinterpret_cast<GetReportDescriptor>(dlsym(RTLD_DEFAULT, "hid_get_report_descriptor"));
    return reader;
}

std::optional<std::vector<std::uint8_t>> ReadDescriptor(const std::string& path) {
    auto descriptor = ReadReportDescriptor(path);
    if (!descriptor.empty()) {
        return descriptor;
    }
    const auto reader = HidapiDescriptorReader();
    if (reader == nullptr) {
        return std::nullopt;
    }
    hid_device* const device = hid_open_path(path.c_str());
    if (device == nullptr) {
        return std::nullopt;
    }
    descriptor.resize(MaxDescriptorSize);
    const int size = reader(device, descriptor.data(), descriptor.size());
    hid_close(device);
    if (size <= 0) {
        return std::nullopt;
    }
    descriptor.resize(static_cast<std::size_t>(size));
    return descriptor;
}

std::string Utf8(const wchar_t* text) {
    std::string result;
    for (; text != nullptr && *text != L'\0'; ++text) {
        const auto c = static_cast<std::uint32_t>(*text);
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else {
            result += '?';  // only compared for equality, never shown
        }
    }
    return result;
}

int ClampedMilliseconds(std::chrono::milliseconds duration) {
    return static_cast<int>(
        std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, INT_MAX));
}

}  // namespace

std::vector<HidInterfaceInfo> EnumerateKeyboardInterfaces() {
    HidLibrary::WakeSignal();
    struct Node {
        std::optional<std::vector<std::uint8_t>> descriptor;
        std::string deviceKey;
    };
    std::vector<HidInterfaceInfo> interfaces;
    hid_device_info* const list = hid_enumerate(KeyboardVendorId, KeyboardProductId);
    std::map<std::string, Node> nodes;  // one look per node
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
        if (info->path == nullptr) {
            continue;
        }
        const std::string path = info->path;
        auto [node, isNew] = nodes.try_emplace(path);
        if (isNew) {
            node->second.descriptor = ReadDescriptor(path);
            node->second.deviceKey = UsbDeviceKey(path);
            if (node->second.deviceKey.empty() && info->serial_number != nullptr &&
                *info->serial_number != L'\0') {
                node->second.deviceKey = "serial:" + Utf8(info->serial_number);
            }
        }
        HidInterfaceInfo entry{path, info->vendor_id, info->product_id, info->interface_number};
        entry.declaresInputReport4 =
            node->second.descriptor && DeclaresInputReport(*node->second.descriptor, EventReportId);
        entry.descriptorUnknown = !node->second.descriptor;
        entry.deviceKey = node->second.deviceKey;
        interfaces.push_back(std::move(entry));
    }
    hid_free_enumeration(list);
    return interfaces;
}

HidKeyboard::HidKeyboard() {
    HidLibrary::WakeSignal();
}

HidKeyboard::~HidKeyboard() {
    Close();
}

OpenStatus HidKeyboard::OpenConfiguration() {
    return Open(configuration_, events_, Role::Configuration);
}

OpenStatus HidKeyboard::OpenEvents() {
    return Open(events_, configuration_, Role::Events);
}

OpenStatus HidKeyboard::Open(Side& side, Side& other, Role role) {
    if (IsOpen(side)) {
        return OpenStatus::AlreadyOpen;
    }
    std::optional<std::string> otherKey;
    {
        std::lock_guard lock(other.state);
        if (!other.path.empty()) {
            otherKey = other.deviceKey;
        }
    }
    const auto interfaces = EnumerateKeyboardInterfaces();
    const auto choice = ChooseKeyboardInterfaces(interfaces, NativePathRules, otherKey);
    const auto& chosen = role == Role::Configuration ? choice.configuration : choice.events;
    if (!chosen) {
        return OpenStatus::NotFound;
    }
    errno = 0;
    hid_device* const device = hid_open_path(chosen->path.c_str());
    const int openError = errno;
    if (device == nullptr) {
        switch (ClassifyOpenFailure(openError, chosen->path)) {
            case NodeAccess::Denied:
                return OpenStatus::PermissionDenied;
            case NodeAccess::Missing:
                return OpenStatus::NotFound;  // unplugged since the enumeration
            default:
                return OpenStatus::Failed;
        }
    }
    std::vector<std::uint8_t> descriptor;
    if (!chosen->descriptorUnknown) {
        descriptor = ReadReportDescriptor(chosen->path);
        if (descriptor.empty() && HidapiDescriptorReader() != nullptr) {
            descriptor.resize(MaxDescriptorSize);
            const int size = HidapiDescriptorReader()(device, descriptor.data(), descriptor.size());
            descriptor.resize(static_cast<std::size_t>(std::max(size, 0)));
        }
    }
    std::lock_guard ioLock(side.io);
    if (side.device != nullptr) {  // another thread opened it meanwhile
        hid_close(device);
        return OpenStatus::AlreadyOpen;
    }
    side.device = device;
    std::lock_guard stateLock(side.state);
    side.path = chosen->path;
    side.deviceKey = chosen->deviceKey;
    side.descriptor = std::move(descriptor);
    return OpenStatus::Opened;
}

void HidKeyboard::Close() {
    CloseSide(configuration_);
    CloseEvents();
}

void HidKeyboard::CloseEvents() {
    WakeEventWaiter(/*closing=*/true);
    CloseSide(events_);
    std::lock_guard lock(wait_);
    closingEvents_ = false;
    interruptRequested_ = false;
}

void HidKeyboard::CloseSide(Side& side) {
    std::lock_guard ioLock(side.io);
    if (side.device != nullptr) {
        hid_close(side.device);
        side.device = nullptr;
    }
    std::lock_guard stateLock(side.state);
    side.path.clear();
    side.deviceKey.clear();
    side.descriptor.clear();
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

std::vector<std::uint8_t> HidKeyboard::ConfigurationDescriptor() const {
    std::lock_guard lock(configuration_.state);
    return configuration_.descriptor;
}

std::vector<std::uint8_t> HidKeyboard::EventsDescriptor() const {
    std::lock_guard lock(events_.state);
    return events_.descriptor;
}

RawLengths HidKeyboard::LastRawLengths() const {
    std::lock_guard lock(wait_);
    return lengths_;
}

void HidKeyboard::NoteLength(int RawLengths::*field, int length) {
    std::lock_guard lock(wait_);
    lengths_.*field = length;
}

TransferStatus HidKeyboard::SetFeature(const FeatureReport& report) {
    std::lock_guard lock(configuration_.io);
    if (configuration_.device == nullptr) {
        return TransferStatus::Failed;
    }
    // Packets of an earlier bulk read that nobody fetched (a program that ended halfway) would
    // otherwise be taken for the answer to this request.
    std::array<std::uint8_t, PacketSize> stale{};
    for (int i = 0; i < MaxStaleReports; ++i) {
        if (hid_read_timeout(configuration_.device, stale.data(), stale.size(), 0) <= 0) {
            break;
        }
    }
    const int sent = hid_send_feature_report(configuration_.device, report.data(), report.size());
    if (sent != static_cast<int>(report.size())) {
        LogDeviceError("sending a feature report", HidErrorText(configuration_.device));
        return TransferStatus::Failed;
    }
    return TransferStatus::Ok;
}

TransferStatus HidKeyboard::GetFeature(FeatureReport& report) {
    std::lock_guard lock(configuration_.io);
    if (configuration_.device == nullptr) {
        return TransferStatus::Failed;
    }
    FeatureReport reply{};  // byte 0 asks for report id 0
    const int received = hid_get_feature_report(configuration_.device, reply.data(), reply.size());
    NoteLength(&RawLengths::featureReply, received);
    if (received <= 0 || received > static_cast<int>(reply.size())) {
        LogDeviceError("reading a feature report", received > 0
                                                       ? "a reply longer than a feature report"
                                                       : HidErrorText(configuration_.device));
        return TransferStatus::Failed;
    }
    std::fill(reply.begin() + received, reply.end(), std::uint8_t{0});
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
    if (written != static_cast<int>(packet.size())) {
        LogDeviceError("writing a packet", HidErrorText(configuration_.device));
        return TransferStatus::Failed;
    }
    return TransferStatus::Ok;
}

TransferStatus HidKeyboard::ReadPacket(Packet& packet) {
    std::lock_guard lock(configuration_.io);
    if (configuration_.device == nullptr) {
        return TransferStatus::Failed;
    }
    // The packets carry no report id, so hidapi delivers the 64 payload bytes alone; a backend
    // that keeps the id byte delivers all 65.
    Packet buffer{};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(PacketReadTimeoutMilliseconds);
    int received = 0;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        errno = 0;
        received = hid_read_timeout(configuration_.device, buffer.data(), buffer.size(),
                                    ClampedMilliseconds(left));
        if (received >= 0 || errno != EINTR) {
            break;
        }
    }
    NoteLength(&RawLengths::packet, received);
    if (received == static_cast<int>(PacketPayloadSize)) {
        packet[0] = 0;
        std::copy_n(buffer.begin(), PacketPayloadSize, packet.begin() + 1);
        return TransferStatus::Ok;
    }
    if (received == static_cast<int>(PacketSize) && buffer[0] == 0) {
        packet = buffer;
        return TransferStatus::Ok;
    }
    // Nothing within the wait, an error, or a foreign report.
    LogDeviceError("reading a packet", received < 0 ? HidErrorText(configuration_.device)
                                       : received == 0
                                           ? std::string("no packet within the wait")
                                           : "a report of " + std::to_string(received) + " bytes");
    return TransferStatus::Failed;
}

EventStatus HidKeyboard::ReadEvent(EventReport& report, std::chrono::milliseconds timeout) {
    std::lock_guard lock(events_.io);
    if (events_.device == nullptr) {
        return EventStatus::Failed;
    }
    const bool forever = timeout == WaitForever;
    const auto deadline = forever ? std::chrono::steady_clock::time_point::max()
                                  : std::chrono::steady_clock::now() +
                                        std::max(timeout, std::chrono::milliseconds{0});
    const auto expired = [&] { return !forever && std::chrono::steady_clock::now() >= deadline; };
    std::array<std::uint8_t, EventReadBufferSize> buffer{};
    for (;;) {
        const int milliseconds =
            forever ? -1
                    : ClampedMilliseconds(std::chrono::ceil<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now()));
        {
            std::lock_guard wait(wait_);
            if (closingEvents_) {
                return EventStatus::Failed;
            }
            if (interruptRequested_) {
                interruptRequested_ = false;
                return EventStatus::TimedOut;
            }
            waiting_ = true;
            waiter_ = pthread_self();
        }
        // hidapi reports an interrupted wait (poll or read) as -1 with errno EINTR; a keyboard
        // that is gone gives -1 with another errno or none (a hang-up seen by poll).
        errno = 0;
        const int received =
            hid_read_timeout(events_.device, buffer.data(), buffer.size(), milliseconds);
        const int error = errno;
        {
            std::lock_guard wait(wait_);
            waiting_ = false;
            if (received > 0) {
                lengths_.event = received;
            }
        }
        waiterLeft_.notify_all();
        if (received < 0) {
            if (error == EINTR) {
                continue;  // a signal (ours or another's), not the keyboard
            }
            return EventStatus::Failed;
        }
        if (received >= static_cast<int>(EventReportSize) && buffer[0] == EventReportId) {
            std::copy_n(buffer.begin(), EventReportSize, report.begin());
            return EventStatus::Received;
        }
        // Nothing, or another report of the interface (keys, media keys): not an event report.
        if (expired()) {
            return EventStatus::TimedOut;
        }
    }
}

void HidKeyboard::InterruptEventWait() {
    WakeEventWaiter(/*closing=*/false);
}

void HidKeyboard::WakeEventWaiter(bool closing) {
    const int signal = HidLibrary::WakeSignal();
    std::unique_lock lock(wait_);
    if (closing) {
        closingEvents_ = true;
    } else {
        interruptRequested_ = true;
    }
    // A reader that took the request is done; one that went on waiting (a close) leaves too.
    while (waiting_ && (closing || interruptRequested_)) {
        pthread_kill(waiter_, signal);
        waiterLeft_.wait_for(lock, WakeRepeat);
    }
}

}  // namespace zentrik::hid
