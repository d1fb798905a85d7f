// A test double of hidapi's hidraw backend: the keyboard as a program sees it through hidapi on
// Linux, without hardware. It drives the simulated keyboard and answers like hidraw does:
//   - hid_enumerate lists, per keyboard, interface 0 (boot keyboard, no report ids), interface 1
//     (keyboard report 1, media keys report 2, event report 4) and interface 3 (configuration,
//     unnumbered), with paths "double:keyboardK:interfaceN", serial numbers "SIM000K" and their
//     report descriptors through hid_get_report_descriptor (sysfs knows none of these paths);
//   - feature replies are 9 bytes with report id 0; packets are read as their 64 payload bytes;
//   - the event interface delivers numbered 4-byte reports, an acknowledgement after every
//     completed write; a waiting hid_read_timeout sleeps in poll(), so a signal ends it with -1
//     and errno EINTR just as hidapi's does.
//
// Scenario knobs, read from the environment on the first call and on zentrik_hidapi_double_reset():
//   ZENTRIK_HIDAPI_DOUBLE_FILE=PATH     the first keyboard's memory lives in PATH (created in
//                                       factory state), so separate runs share one keyboard; the
//                                       second keyboard's lives in PATH-second
//   ZENTRIK_HIDAPI_DOUBLE_SHORT_REPLY=1 feature replies arrive one byte short (8 bytes)
//   ZENTRIK_HIDAPI_DOUBLE_PAD_EVENTS=N  event reports arrive padded with zeros to N bytes
//   ZENTRIK_HIDAPI_DOUBLE_NOISE=1       every event report is preceded by a media-key report and a
//                                       cut-short report 4, both of which a reader must skip
//   ZENTRIK_HIDAPI_DOUBLE_EINTR_EVERY=N the first read of an event interface and every N-th after
//                                       it (N >= 2) fail with -1 and errno EINTR, as an interrupted
//                                       poll does
//   ZENTRIK_HIDAPI_DOUBLE_EACCES=config|events|both  opening those interfaces fails with EACCES
//   ZENTRIK_HIDAPI_DOUBLE_UNPLUG_AT=N   the N-th transfer on a configuration interface finds the
//                                       keyboards gone: it fails, and so does everything after it
//   ZENTRIK_HIDAPI_DOUBLE_SECOND_KEYBOARD=1  a second keyboard, enumerated interleaved with the
//                                       first: its event interface first, its configuration last
//   ZENTRIK_HIDAPI_DOUBLE_STALE_INPUT=N a configuration interface opens with N stale 64-byte
//                                       packets queued (left by a bulk read nobody finished)
//   ZENTRIK_HIDAPI_DOUBLE_CAPTURE=PATH  replay a capture written by the program's capture function:
//                                       its report descriptors, and its feature reply, packet and
//                                       event report lengths
//
// Tests that link the double can also call (C linkage):
//   void zentrik_hidapi_double_reset(void);          re-read the knobs, fresh keyboards; no handle
//                                                    may be open
//   void zentrik_hidapi_double_reread_knobs(void);   re-read the knobs, same keyboards and handles
//   int zentrik_hidapi_double_event_reads(void);     hid_read_timeout calls on event interfaces
//   int zentrik_hidapi_double_open_handles(void);    handles opened and not closed
//   int zentrik_hidapi_double_unread_stale(void);    stale packets still queued on open handles

#include <hidapi.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link/Commands.h"
#include "link/Discovery.h"
#include "link/Reports.h"
#include "sim/SimulatedKeyboard.h"

#define DOUBLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using zentrik::sim::SimulatedKeyboard;
using Bytes = std::vector<unsigned char>;

constexpr int ConfigurationInterface = 3;
constexpr int EventInterface = 1;
constexpr int BootInterface = 0;

const Bytes BootDescriptor = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15,
    0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x06, 0x75, 0x08,
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x19, 0x00, 0x2A, 0xFF, 0x00, 0x81, 0x00, 0xC0,
};
const Bytes EventDescriptor = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29,
    0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0,  // keys
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x19, 0x00, 0x2A, 0x3C, 0x02,
    0x15, 0x00, 0x26, 0x3C, 0x02, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0,  // media keys
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x04, 0x15, 0x00, 0x26, 0xFF,
    0x00, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02, 0xC0,  // events
};
const Bytes ConfigurationDescriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40,
    0x09, 0x02, 0x81, 0x02, 0x09, 0x03, 0x91, 0x02, 0x95, 0x08, 0x09, 0x04, 0xB1, 0x02, 0xC0,
};

struct Knobs {
    std::string file;
    bool shortReply = false;
    int padEvents = 0;
    bool noise = false;
    int eintrEvery = 0;
    bool denyConfiguration = false;
    bool denyEvents = false;
    int unplugAt = 0;
    bool secondKeyboard = false;
    int staleInput = 0;
    // From a capture (or the defaults above).
    Bytes configurationDescriptor = ConfigurationDescriptor;
    Bytes eventDescriptor = EventDescriptor;
    int featureReplyLength = 9;
    int packetLength = 64;
    int eventLength = 4;
};

struct Keyboard {
    std::unique_ptr<SimulatedKeyboard> simulated;
    std::wstring serial;
    int eventSignal = -1;  // eventfd, readable when a report may be waiting
    // Bulk-read packets announced by the last read request and not yet fetched.
    int announcedPackets = 0;
};

}  // namespace

struct hid_device_ {
    int keyboard = 0;
    int interfaceNumber = 0;
    std::deque<Bytes> input;  // configuration: what hidraw queued before anyone asked
    std::deque<Bytes> noise;  // events: reports to hand out before the next real one
    bool nonblocking = false;
    std::wstring error;
};

namespace {

struct State {
    std::mutex mutex;
    bool ready = false;
    Knobs knobs;
    std::vector<Keyboard> keyboards;
    bool gone = false;
    int transfers = 0;
    int eventReads = 0;
    int openHandles = 0;
    std::vector<hid_device*> handles;
    std::wstring globalError;
};

State& Global() {
    static State* state = new State();  // outlives every static destructor of the program
    return *state;
}

int Number(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
}

std::string Text(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

Bytes ParseHex(std::istringstream& line) {
    Bytes bytes;
    std::string word;
    while (line >> word) {
        bytes.push_back(static_cast<unsigned char>(std::stoul(word, nullptr, 16)));
    }
    return bytes;
}

void ReadCapture(const std::string& path, Knobs& knobs) {
    std::ifstream file(path);
    std::string text;
    while (std::getline(file, text)) {
        std::istringstream line(text);
        std::string key;
        line >> key;
        if (key == "configuration-descriptor") {
            knobs.configurationDescriptor = ParseHex(line);
        } else if (key == "events-descriptor") {
            knobs.eventDescriptor = ParseHex(line);
        } else if (key == "feature-reply-length") {
            line >> knobs.featureReplyLength;
        } else if (key == "packet-length") {
            line >> knobs.packetLength;
        } else if (key == "event-length") {
            line >> knobs.eventLength;
        }
    }
}

Knobs ReadKnobs() {
    Knobs knobs;
    knobs.file = Text("ZENTRIK_HIDAPI_DOUBLE_FILE");
    knobs.shortReply = Number("ZENTRIK_HIDAPI_DOUBLE_SHORT_REPLY") != 0;
    knobs.padEvents = Number("ZENTRIK_HIDAPI_DOUBLE_PAD_EVENTS");
    knobs.noise = Number("ZENTRIK_HIDAPI_DOUBLE_NOISE") != 0;
    knobs.eintrEvery = Number("ZENTRIK_HIDAPI_DOUBLE_EINTR_EVERY");
    if (knobs.eintrEvery == 1) {
        knobs.eintrEvery = 2;  // every read interrupted would never deliver anything
    }
    const auto deny = Text("ZENTRIK_HIDAPI_DOUBLE_EACCES");
    knobs.denyConfiguration = deny == "config" || deny == "both";
    knobs.denyEvents = deny == "events" || deny == "both";
    knobs.unplugAt = Number("ZENTRIK_HIDAPI_DOUBLE_UNPLUG_AT");
    knobs.secondKeyboard = Number("ZENTRIK_HIDAPI_DOUBLE_SECOND_KEYBOARD") != 0;
    knobs.staleInput = Number("ZENTRIK_HIDAPI_DOUBLE_STALE_INPUT");
    if (const auto capture = Text("ZENTRIK_HIDAPI_DOUBLE_CAPTURE"); !capture.empty()) {
        ReadCapture(capture, knobs);
    }
    if (knobs.shortReply) {
        knobs.featureReplyLength = 8;
    }
    if (knobs.padEvents > knobs.eventLength) {
        knobs.eventLength = knobs.padEvents;
    }
    return knobs;
}

void ResetLocked(State& state) {
    for (auto& keyboard : state.keyboards) {
        ::close(keyboard.eventSignal);
    }
    state.keyboards.clear();
    const auto knobs = ReadKnobs();
    state.knobs = knobs;
    const int count = knobs.secondKeyboard ? 2 : 1;
    for (int index = 0; index < count; ++index) {
        Keyboard keyboard;
        keyboard.simulated = std::make_unique<SimulatedKeyboard>();
        if (!knobs.file.empty()) {
            (void)keyboard.simulated->OpenFile(index == 0 ? knobs.file : knobs.file + "-second");
        }
        keyboard.serial = L"SIM000" + std::to_wstring(index + 1);
        keyboard.eventSignal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        state.keyboards.push_back(std::move(keyboard));
    }
    state.gone = false;
    state.transfers = 0;
    state.eventReads = 0;
    state.ready = true;
}

State& Ready() {
    auto& state = Global();
    std::lock_guard lock(state.mutex);
    if (!state.ready) {
        ResetLocked(state);
    }
    return state;
}

void Signal(const Keyboard& keyboard) {
    const std::uint64_t one = 1;
    (void)!::write(keyboard.eventSignal, &one, sizeof one);
}

std::string PathOf(int keyboard, int interfaceNumber) {
    return "double:keyboard" + std::to_string(keyboard + 1) + ":interface" +
           std::to_string(interfaceNumber);
}

bool ParsePath(const char* path, int& keyboard, int& interfaceNumber) {
    return path != nullptr &&
           std::sscanf(path, "double:keyboard%d:interface%d", &keyboard, &interfaceNumber) == 2 &&
           --keyboard >= 0;
}

int Fail(hid_device* device, int error, const wchar_t* text) {
    if (device != nullptr) {
        device->error = text;
    }
    errno = error;
    return -1;
}

// One transfer on a configuration interface; false once the keyboards are gone.
bool TakeTransfer(State& state) {
    std::lock_guard lock(state.mutex);
    if (state.gone) {
        return false;
    }
    if (state.knobs.unplugAt > 0 && ++state.transfers >= state.knobs.unplugAt) {
        state.gone = true;
        for (auto& keyboard : state.keyboards) {
            keyboard.simulated->Unplug();
            Signal(keyboard);
        }
        return false;
    }
    return true;
}

// The bulk-read packets that follow a read request with this command code.
int PacketsAnnounced(std::uint8_t code) {
    using namespace zentrik::commands;
    for (const auto& shape : {ReadKeyMap, ReadKeyEnable, ReadMacroBlock, ReadDiyBlock}) {
        if (shape.code == code) {
            return shape.packets;
        }
    }
    return 0;
}

int ReadConfiguration(State& state, hid_device* device, unsigned char* data, size_t length,
                      int milliseconds) {
    if (!device->input.empty()) {
        const auto packet = std::move(device->input.front());
        device->input.pop_front();
        const auto size = std::min(length, packet.size());
        std::copy_n(packet.begin(), size, data);
        return static_cast<int>(size);
    }
    auto& keyboard = state.keyboards[static_cast<std::size_t>(device->keyboard)];
    if (keyboard.announcedPackets > 0) {
        if (!TakeTransfer(state)) {
            return Fail(device, EIO, L"Input/output error");
        }
        --keyboard.announcedPackets;
        zentrik::Packet packet{};
        if (keyboard.simulated->ReadPacket(packet) != zentrik::TransferStatus::Ok) {
            return Fail(device, EIO, L"Input/output error");
        }
        // Unnumbered reports arrive without their id byte; a capture may say otherwise.
        const int offset = state.knobs.packetLength >= static_cast<int>(packet.size()) ? 0 : 1;
        const auto size = std::min(length, packet.size() - static_cast<std::size_t>(offset));
        std::copy_n(packet.begin() + offset, size, data);
        return static_cast<int>(size);
    }
    if (milliseconds == 0) {
        return 0;
    }
    if (::poll(nullptr, 0, milliseconds) < 0) {
        return Fail(device, errno, L"Interrupted system call");
    }
    return 0;
}

int Deliver(const Bytes& report, unsigned char* data, size_t length) {
    const auto size = std::min(length, report.size());
    std::copy_n(report.begin(), size, data);
    return static_cast<int>(size);
}

int ReadEvents(State& state, hid_device* device, unsigned char* data, size_t length,
               int milliseconds) {
    {
        std::lock_guard lock(state.mutex);
        ++state.eventReads;
        if (state.knobs.eintrEvery > 0 && (state.eventReads - 1) % state.knobs.eintrEvery == 0) {
            return Fail(device, EINTR, L"Interrupted system call");
        }
    }
    if (!device->noise.empty()) {
        const auto report = std::move(device->noise.front());
        device->noise.pop_front();
        return Deliver(report, data, length);
    }
    auto& keyboard = state.keyboards[static_cast<std::size_t>(device->keyboard)];
    for (;;) {
        zentrik::EventReport report{};
        const auto status = keyboard.simulated->ReadEvent(report, std::chrono::milliseconds{0});
        if (status == zentrik::EventStatus::Failed) {
            // hidapi sees the hang-up in poll() and sets no errno.
            device->error = L"hid_read_timeout: unexpected poll error (device disconnected)";
            return -1;
        }
        if (status == zentrik::EventStatus::Received) {
            Bytes bytes(report.begin(), report.end());
            bytes.resize(static_cast<std::size_t>(std::max(state.knobs.eventLength, 4)), 0);
            if (state.knobs.noise) {
                device->noise.push_back({4, 4, 0});
                device->noise.push_back(bytes);
                return Deliver({2, 0xE9, 0x00}, data, length);
            }
            return Deliver(bytes, data, length);
        }
        if (milliseconds == 0) {
            return 0;
        }
        pollfd watch{keyboard.eventSignal, POLLIN, 0};
        const int ready = ::poll(&watch, 1, milliseconds);
        if (ready < 0) {
            return Fail(device, errno, L"Interrupted system call");
        }
        if (ready == 0) {
            return 0;
        }
        std::uint64_t count = 0;
        (void)!::read(keyboard.eventSignal, &count, sizeof count);
    }
}

}  // namespace

DOUBLE_EXPORT int hid_init(void) {
    Ready();
    return 0;
}

DOUBLE_EXPORT int hid_exit(void) {
    return 0;
}

DOUBLE_EXPORT hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
    auto& state = Ready();
    std::lock_guard lock(state.mutex);
    if (state.gone || (vendor_id != 0 && vendor_id != zentrik::KeyboardVendorId) ||
        (product_id != 0 && product_id != zentrik::KeyboardProductId)) {
        return nullptr;
    }
    std::vector<std::pair<int, int>> order;  // keyboard, interface
    if (state.knobs.secondKeyboard) {
        order = {{1, EventInterface},         {0, BootInterface}, {0, EventInterface},
                 {0, ConfigurationInterface}, {1, BootInterface}, {1, ConfigurationInterface}};
    } else {
        order = {{0, BootInterface}, {0, EventInterface}, {0, ConfigurationInterface}};
    }
    hid_device_info* head = nullptr;
    hid_device_info** tail = &head;
    for (const auto& [keyboard, interfaceNumber] : order) {
        auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
        info->path = ::strdup(PathOf(keyboard, interfaceNumber).c_str());
        info->vendor_id = zentrik::KeyboardVendorId;
        info->product_id = zentrik::KeyboardProductId;
        info->serial_number =
            ::wcsdup(state.keyboards[static_cast<std::size_t>(keyboard)].serial.c_str());
        info->manufacturer_string = ::wcsdup(L"Simulated");
        info->product_string = ::wcsdup(L"Simulated Gaming Keyboard");
        info->usage_page = interfaceNumber == ConfigurationInterface ? 0xFF00 : 0x0001;
        info->usage = interfaceNumber == ConfigurationInterface ? 0x01 : 0x06;
        info->interface_number = interfaceNumber;
        info->bus_type = HID_API_BUS_USB;
        *tail = info;
        tail = &info->next;
    }
    return head;
}

DOUBLE_EXPORT void hid_free_enumeration(hid_device_info* devices) {
    while (devices != nullptr) {
        hid_device_info* const next = devices->next;
        std::free(devices->path);
        std::free(devices->serial_number);
        std::free(devices->manufacturer_string);
        std::free(devices->product_string);
        std::free(devices);
        devices = next;
    }
}

DOUBLE_EXPORT hid_device* hid_open_path(const char* path) {
    auto& state = Ready();
    std::lock_guard lock(state.mutex);
    int keyboard = 0;
    int interfaceNumber = 0;
    if (!ParsePath(path, keyboard, interfaceNumber) ||
        keyboard >= static_cast<int>(state.keyboards.size()) || state.gone) {
        state.globalError = L"Failed to open a device: No such file or directory";
        errno = ENOENT;
        return nullptr;
    }
    if ((interfaceNumber == ConfigurationInterface && state.knobs.denyConfiguration) ||
        (interfaceNumber != ConfigurationInterface && state.knobs.denyEvents)) {
        state.globalError = L"Failed to open a device: Permission denied";
        errno = EACCES;
        return nullptr;
    }
    auto* device = new hid_device_();
    device->keyboard = keyboard;
    device->interfaceNumber = interfaceNumber;
    if (interfaceNumber == ConfigurationInterface) {
        for (int i = 0; i < state.knobs.staleInput; ++i) {
            device->input.push_back(Bytes(zentrik::PacketPayloadSize, 0xEE));
        }
    }
    ++state.openHandles;
    state.handles.push_back(device);
    return device;
}

DOUBLE_EXPORT hid_device* hid_open(unsigned short vendor_id, unsigned short product_id,
                                   const wchar_t*) {
    if (vendor_id != zentrik::KeyboardVendorId || product_id != zentrik::KeyboardProductId) {
        return nullptr;
    }
    return hid_open_path(PathOf(0, ConfigurationInterface).c_str());
}

DOUBLE_EXPORT void hid_close(hid_device* device) {
    if (device == nullptr) {
        return;
    }
    auto& state = Global();
    {
        std::lock_guard lock(state.mutex);
        --state.openHandles;
        std::erase(state.handles, device);
    }
    delete device;
}

DOUBLE_EXPORT int hid_send_feature_report(hid_device* device, const unsigned char* data,
                                          size_t length) {
    auto& state = Ready();
    if (device->interfaceNumber != ConfigurationInterface || length < 1) {
        return Fail(device, EPIPE, L"ioctl (SFEATURE): Broken pipe");
    }
    if (!TakeTransfer(state)) {
        return Fail(device, EIO, L"ioctl (SFEATURE): Input/output error");
    }
    zentrik::FeatureReport report{};
    std::copy_n(data, std::min(length, report.size()), report.begin());
    auto& keyboard = state.keyboards[static_cast<std::size_t>(device->keyboard)];
    if (keyboard.simulated->SetFeature(report) != zentrik::TransferStatus::Ok) {
        return Fail(device, EIO, L"ioctl (SFEATURE): Input/output error");
    }
    keyboard.announcedPackets = PacketsAnnounced(report[1]);
    Signal(keyboard);
    return static_cast<int>(length);
}

DOUBLE_EXPORT int hid_get_feature_report(hid_device* device, unsigned char* data, size_t length) {
    auto& state = Ready();
    if (device->interfaceNumber != ConfigurationInterface || length < 1) {
        return Fail(device, EPIPE, L"ioctl (GFEATURE): Broken pipe");
    }
    if (!TakeTransfer(state)) {
        return Fail(device, EIO, L"ioctl (GFEATURE): Input/output error");
    }
    zentrik::FeatureReport reply{};
    auto& keyboard = state.keyboards[static_cast<std::size_t>(device->keyboard)];
    if (keyboard.simulated->GetFeature(reply) != zentrik::TransferStatus::Ok) {
        return Fail(device, EIO, L"ioctl (GFEATURE): Input/output error");
    }
    const auto size =
        std::min({length, reply.size(),
                  static_cast<std::size_t>(std::max(state.knobs.featureReplyLength, 1))});
    std::copy_n(reply.begin(), size, data);
    return static_cast<int>(size);
}

DOUBLE_EXPORT int hid_write(hid_device* device, const unsigned char* data, size_t length) {
    auto& state = Ready();
    if (device->interfaceNumber != ConfigurationInterface || length < 1) {
        return Fail(device, EINVAL, L"Invalid argument");
    }
    if (!TakeTransfer(state)) {
        return Fail(device, EIO, L"Input/output error");
    }
    zentrik::Packet packet{};
    std::copy_n(data, std::min(length, packet.size()), packet.begin());
    auto& keyboard = state.keyboards[static_cast<std::size_t>(device->keyboard)];
    if (keyboard.simulated->WritePacket(packet) != zentrik::TransferStatus::Ok) {
        return Fail(device, EIO, L"Input/output error");
    }
    Signal(keyboard);
    return static_cast<int>(length);
}

DOUBLE_EXPORT int hid_read_timeout(hid_device* device, unsigned char* data, size_t length,
                                   int milliseconds) {
    auto& state = Ready();
    device->error.clear();
    if (device->interfaceNumber == ConfigurationInterface) {
        return ReadConfiguration(state, device, data, length, milliseconds);
    }
    if (device->interfaceNumber == EventInterface) {
        return ReadEvents(state, device, data, length, milliseconds);
    }
    // The boot keyboard interface: nobody types on the simulated keyboard.
    if (milliseconds != 0 && ::poll(nullptr, 0, milliseconds) < 0) {
        return Fail(device, errno, L"Interrupted system call");
    }
    return 0;
}

DOUBLE_EXPORT int hid_read(hid_device* device, unsigned char* data, size_t length) {
    return hid_read_timeout(device, data, length, device->nonblocking ? 0 : -1);
}

DOUBLE_EXPORT int hid_set_nonblocking(hid_device* device, int nonblock) {
    device->nonblocking = nonblock != 0;
    return 0;
}

DOUBLE_EXPORT int hid_get_input_report(hid_device* device, unsigned char*, size_t) {
    return Fail(device, EPIPE, L"ioctl (GINPUT): Broken pipe");
}

DOUBLE_EXPORT int hid_get_report_descriptor(hid_device* device, unsigned char* buffer,
                                            size_t size) {
    auto& state = Ready();
    std::lock_guard lock(state.mutex);
    const Bytes& descriptor =
        device->interfaceNumber == ConfigurationInterface ? state.knobs.configurationDescriptor
        : device->interfaceNumber == EventInterface       ? state.knobs.eventDescriptor
                                                          : BootDescriptor;
    const auto count = std::min(size, descriptor.size());
    std::copy_n(descriptor.begin(), count, buffer);
    return static_cast<int>(count);
}

namespace {

int CopyString(const wchar_t* text, wchar_t* string, size_t maxlen) {
    if (string == nullptr || maxlen == 0) {
        return -1;
    }
    std::wcsncpy(string, text, maxlen);
    string[maxlen - 1] = L'\0';
    return 0;
}

}  // namespace

DOUBLE_EXPORT int hid_get_manufacturer_string(hid_device*, wchar_t* string, size_t maxlen) {
    return CopyString(L"Simulated", string, maxlen);
}

DOUBLE_EXPORT int hid_get_product_string(hid_device*, wchar_t* string, size_t maxlen) {
    return CopyString(L"Simulated Gaming Keyboard", string, maxlen);
}

DOUBLE_EXPORT int hid_get_serial_number_string(hid_device* device, wchar_t* string, size_t maxlen) {
    auto& state = Ready();
    std::lock_guard lock(state.mutex);
    return CopyString(state.keyboards[static_cast<std::size_t>(device->keyboard)].serial.c_str(),
                      string, maxlen);
}

DOUBLE_EXPORT int hid_get_indexed_string(hid_device* device, int, wchar_t*, size_t) {
    return Fail(device, EINVAL, L"hid_get_indexed_string: not supported by hidraw");
}

DOUBLE_EXPORT const wchar_t* hid_error(hid_device* device) {
    if (device == nullptr) {
        auto& state = Global();
        std::lock_guard lock(state.mutex);
        return state.globalError.empty() ? L"Success" : state.globalError.c_str();
    }
    return device->error.empty() ? L"Success" : device->error.c_str();
}

DOUBLE_EXPORT const hid_api_version* hid_version(void) {
    static const hid_api_version version{HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR,
                                         HID_API_VERSION_PATCH};
    return &version;
}

DOUBLE_EXPORT const char* hid_version_str(void) {
    return HID_API_VERSION_STR;
}

DOUBLE_EXPORT void zentrik_hidapi_double_reset(void) {
    auto& state = Global();
    std::lock_guard lock(state.mutex);
    ResetLocked(state);
}

DOUBLE_EXPORT void zentrik_hidapi_double_reread_knobs(void) {
    auto& state = Global();
    std::lock_guard lock(state.mutex);
    const auto keyboards = static_cast<int>(state.keyboards.size());
    state.knobs = ReadKnobs();
    state.knobs.secondKeyboard = keyboards == 2;
}

DOUBLE_EXPORT int zentrik_hidapi_double_event_reads(void) {
    auto& state = Global();
    std::lock_guard lock(state.mutex);
    return state.eventReads;
}

DOUBLE_EXPORT int zentrik_hidapi_double_open_handles(void) {
    auto& state = Global();
    std::lock_guard lock(state.mutex);
    return state.openHandles;
}

DOUBLE_EXPORT int zentrik_hidapi_double_unread_stale(void) {
    auto& state = Global();
    std::lock_guard lock(state.mutex);
    int stale = 0;
    for (const auto* device : state.handles) {
        stale += static_cast<int>(device->input.size());
    }
    return stale;
}
