#pragma once
// The real keyboard through hidapi: discovery of its configuration and event interfaces, one
// handle on each, and the transfers of the Transport interface.
//
// Threads: the configuration side and the event side may each be used by their own thread while
// the window thread opens and closes. Every handle has its own lock, held by each call on it, so
// Close() never closes a handle under a running call; it waits for the running calls to end: at
// most one event wait (the `timeout` its caller passed) and one configuration transfer (a packet
// read waits at most 1 s). The state queries never wait for a transfer.

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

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

class HidKeyboard final : public Transport {
  public:
    HidKeyboard();
    ~HidKeyboard() override;
    HidKeyboard(const HidKeyboard&) = delete;
    HidKeyboard& operator=(const HidKeyboard&) = delete;

    // Each searches the attached interfaces afresh and opens the first one that fits; a handle
    // that is already open is left alone.
    OpenStatus OpenConfiguration();
    OpenStatus OpenEvents();
    // Closes both handles (waiting for calls running on them); harmless when nothing is open.
    void Close();

    bool IsConfigurationOpen() const;
    bool IsEventsOpen() const;
    // The device paths of the open handles, configuration first (on Linux the hidraw nodes,
    // "/dev/hidrawN"): a removal of one of them means the keyboard is gone.
    std::vector<std::string> OpenPaths() const;

    // Transport. On a closed handle every call fails at once. Feature reports are 9 bytes with
    // report id 0; a reply shorter than 9 bytes fails. A packet read waits at most 1 s, so a
    // keyboard that never answers fails instead of hanging.
    TransferStatus SetFeature(const FeatureReport& report) override;
    TransferStatus GetFeature(FeatureReport& report) override;
    TransferStatus WritePacket(const Packet& packet) override;
    TransferStatus ReadPacket(Packet& packet) override;
    // Received only for an input report of exactly 4 bytes; reports of another length are
    // skipped within the same wait.
    EventStatus ReadEvent(EventReport& report, std::chrono::milliseconds timeout) override;

  private:
    struct Side {
        std::mutex io;                  // held by every call on `device` and while it changes
        hid_device_* device = nullptr;  // guarded by io
        mutable std::mutex state;       // never held while waiting for the keyboard
        std::string path;               // guarded by state; empty when closed
    };

    enum class Role { Configuration, Events };

    OpenStatus Open(Side& side, Role role);
    static void CloseSide(Side& side);
    static bool IsOpen(const Side& side);

    Side configuration_;
    Side events_;
};

}  // namespace zentrik::hid
