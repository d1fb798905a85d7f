/*
 * Reads what sysfs knows about a hidraw node and explains failed opens. Each query turns the node
 * path into its name under /sys/class/hidraw and follows that entry's "device" link: to the report
 * descriptor file, or up the folder tree to the USB device the node belongs to. A failed open is
 * classified first from the open's errno and then, when that is not conclusive, from an access()
 * check of the node.
 */
#include "hid/HidrawNode.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace zentrik::hid {

namespace {

// The kernel's limit for a HID report descriptor.
constexpr std::size_t MaxReportDescriptorSize = 4096;

}  // namespace

std::vector<std::uint8_t> ReadReportDescriptor(const std::string& path,
                                               const std::filesystem::path& sysfs) {
    // For "/dev/hidraw3" the name is "hidraw3". A path ending in '/' or an empty path gives an
    // empty name, and the result is then empty.
    const auto name = std::filesystem::path(path).filename();
    if (name.empty()) {
        return {};
    }
    std::ifstream file(sysfs / "class" / "hidraw" / name / "device" / "report_descriptor",
                       std::ios::binary);
    if (!file) {
        return {};
    }
    // Reading fewer bytes than the buffer holds, which is the usual case, sets failbit. gcount()
    // still counts the bytes that arrived, so the buffer is cut to them.
    std::vector<char> bytes(MaxReportDescriptorSize);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return {bytes.begin(), bytes.end()};
}

std::string UsbDeviceKey(const std::string& path, const std::filesystem::path& sysfs) {
    const auto name = std::filesystem::path(path).filename();
    if (name.empty()) {
        return {};
    }
    std::error_code error;
    // This resolves the "device" link to the real HID device folder under sysfs/devices, so the
    // walk below climbs the physical tree.
    auto folder = std::filesystem::canonical(sysfs / "class" / "hidraw" / name / "device", error);
    if (error) {
        return {};
    }
    const auto devices = std::filesystem::weakly_canonical(sysfs / "devices", error);
    // The walk climbs past the HID device and USB interface folders, whose names contain ':' (e.g.
    // "1-2:1.0"), and stops at the first name without one (e.g. "1-2"). It gives up at the devices
    // root or the filesystem root.
    while (folder.has_filename() && folder != devices && folder != folder.root_path()) {
        if (folder.filename().string().find(':') == std::string::npos) {
            return folder.string();
        }
        folder = folder.parent_path();
    }
    return {};
}

NodeAccess ClassifyOpenFailure(int error, const std::string& path) {
    // As root access() allows everything, so the open's own answer comes first.
    if (error == EACCES || error == EPERM) {
        return NodeAccess::Denied;
    }
    // For any other errno, access() decides. For example, ENOENT from a node removed in the
    // meantime gives Missing.
    return CheckNodeAccess(path);
}

NodeAccess CheckNodeAccess(const std::string& path) {
    if (::access(path.c_str(), R_OK | W_OK) == 0) {
        return NodeAccess::ReadWrite;
    }
    // This errno is access()'s own. EROFS counts as denied because write access cannot be granted
    // on a read-only filesystem.
    switch (errno) {
        case EACCES:
        case EPERM:
        case EROFS:
            return NodeAccess::Denied;
        case ENOENT:
        case ENOTDIR:
            return NodeAccess::Missing;
        default:
            return NodeAccess::Unknown;
    }
}

}  // namespace zentrik::hid
