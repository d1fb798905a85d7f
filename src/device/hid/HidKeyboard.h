#pragma once
// The real keyboard through hidapi: discovery of its configuration and event interfaces (both on
// the same USB device), one handle on each, and the transfers of the Transport interface.
//
// Threads: the configuration side and the event side may each be used by their own thread while
// the window thread opens and closes. Every handle has its own lock, held by each call on it, so
// Close() never closes a handle under a running call. Close() first ends a running event wait
// (see InterruptEventWait), then waits for at most one configuration transfer (a packet read
// waits at most 1 s). The state queries never wait for a transfer.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/Discovery.h"
#include "link/Transport.h"

struct hid_device_;

namespace zentrik::hid {

enum class OpenStatus {
    Opened,
    AlreadyOpen,  // nothing was done
    NotFound,     // no such interface of the keyboard is attached
    // The interface exists but this user may not read and write it: the udev rule in
    // packaging/ is not installed.
    PermissionDenied,
    Failed,  // any other reason
};

// The keyboard's interfaces as hidapi enumerates them, with their report descriptors looked at
// (from sysfs, or from hidapi when the library can read them and sysfs cannot) and the USB
// device each belongs to (sysfs, or else the serial number).
std::vector<HidInterfaceInfo> EnumerateKeyboardInterfaces();

// What hidapi delivered last on each kind of transfer, in bytes, before any padding or cutting;
// -1 when there was none yet.
struct RawLengths {
    int featureReply = -1;
    int packet = -1;
    int event = -1;
};

class HidKeyboard final : public Transport {
  public:
    HidKeyboard();
    ~HidKeyboard() override;
    HidKeyboard(const HidKeyboard&) = delete;
    HidKeyboard& operator=(const HidKeyboard&) = delete;

    // Each searches the attached interfaces afresh and opens the one that fits; a handle that is
    // already open is left alone. While one side is open the other is only looked for on the
    // same USB device, so two attached keyboards are never mixed. Either may be called again
    // after it failed, e.g. OpenEvents() after a configuration-only open.
    OpenStatus OpenConfiguration();
    OpenStatus OpenEvents();
    // Closes both handles (ending a running event wait first); harmless when nothing is open.
    void Close();

    bool IsConfigurationOpen() const;
    bool IsEventsOpen() const;
    // The device paths of the open handles, configuration first (on Linux the hidraw nodes,
    // "/dev/hidrawN"): a removal of one of them means the keyboard is gone.
    std::vector<std::string> OpenPaths() const;
    // The report descriptors of the open interfaces as found when they opened; empty for a
    // closed side or one whose descriptor could not be read.
    std::vector<std::uint8_t> ConfigurationDescriptor() const;
    std::vector<std::uint8_t> EventsDescriptor() const;
    RawLengths LastRawLengths() const;

    // Transport. On a closed handle every call fails at once. Feature reports are 9 bytes with
    // report id 0; a shorter reply (hidraw delivers what the keyboard sent) is filled up with
    // zeros, an empty one or an error fails. Every request first throws away input left queued
    // on the configuration interface, so the packets read after it are its own. A packet read
    // waits at most 1 s, so a keyboard that never answers fails instead of hanging.
    TransferStatus SetFeature(const FeatureReport& report) override;
    TransferStatus GetFeature(FeatureReport& report) override;
    TransferStatus WritePacket(const Packet& packet) override;
    TransferStatus ReadPacket(Packet& packet) override;
    // Received for an input report of at least 4 bytes with report id 4 (firmware may pad it);
    // other reports are skipped within the same wait. A wait interrupted by a signal goes on; a
    // wait with WaitForever blocks without waking until a report, a failure or
    // InterruptEventWait().
    EventStatus ReadEvent(EventReport& report, std::chrono::milliseconds timeout) override;
    bool CanInterruptEventWait() const override { return true; }
    // Wakes the waiting thread with a signal of the program's own (a real-time signal whose
    // handler does nothing), which makes hidapi's read return with EINTR. Returns once that
    // thread has left hidapi's read.
    void InterruptEventWait() override;

  private:
    struct Side {
        std::mutex io;                  // held by every call on `device` and while it changes
        hid_device_* device = nullptr;  // guarded by io
        mutable std::mutex state;       // never held while waiting for the keyboard
        std::string path;               // guarded by state; empty when closed
        std::string deviceKey;          // guarded by state
        std::vector<std::uint8_t> descriptor;  // guarded by state
    };

    enum class Role { Configuration, Events };

    OpenStatus Open(Side& side, Side& other, Role role);
    void CloseEvents();
    static void CloseSide(Side& side);
    static bool IsOpen(const Side& side);
    // Ends the current event wait; with `closing` every wait fails until the handle is closed.
    void WakeEventWaiter(bool closing);
    void NoteLength(int RawLengths::*field, int length);

    Side configuration_;
    Side events_;

    mutable std::mutex wait_;  // guards the members below
    std::condition_variable waiterLeft_;
    bool waiting_ = false;  // a thread is inside hidapi's event read
    std::thread::native_handle_type waiter_{};
    bool interruptRequested_ = false;
    bool closingEvents_ = false;
    RawLengths lengths_;
};

}  // namespace zentrik::hid
