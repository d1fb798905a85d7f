/*
 * Tests the sysfs side of hidraw nodes: UsbDeviceKey maps a node to the USB device directory above
 * its interface, so nodes of one device share a key; ReadReportDescriptor reads the descriptor of
 * the node's HID device; and ClassifyOpenFailure sorts a failed open by errno. The sysfs tests use
 * a tree built in a temporary folder whose path is passed as the root.
 */
#include "hid/HidrawNode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

namespace zentrik::hid {
namespace {

namespace fs = std::filesystem;

// A sysfs tree as the kernel lays it out for a keyboard with two hidraw nodes on one USB device
// and a third node on another.
class FakeSysfs : public ::testing::Test {
  protected:
    void SetUp() override {
        // hidraw1 and hidraw3 sit on interfaces of USB device 1-2, while hidraw7 is on device 1-4
        // and has an empty descriptor.
        Node("hidraw1", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:04D9:A1DD.0001",
             {char(0x85), 4});
        Node("hidraw3", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.3/0003:04D9:A1DD.0003", {0x06});
        Node("hidraw7", "pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.3/0003:04D9:A1DD.0007", {});
    }

    void Node(const std::string& name, const std::string& hidDevice,
              const std::vector<char>& descriptor) {
        // Each node gets a report_descriptor under devices/ and a class/hidraw/<name>/device
        // symlink to its HID device directory.
        const auto device = root.path() / "devices" / hidDevice;
        fs::create_directories(device);
        std::ofstream(device / "report_descriptor", std::ios::binary)
            .write(descriptor.data(), static_cast<std::streamsize>(descriptor.size()));
        const auto node = root.path() / "class" / "hidraw" / name;
        fs::create_directories(node);
        fs::create_directory_symlink(device, node / "device");
    }

    testing::TempFolder root;
};

TEST_F(FakeSysfs, NodesOfOneUsbDeviceShareTheirKey) {
    const auto key1 = UsbDeviceKey("/dev/hidraw1", root.path());
    // The key is the canonical path of 1-2, the parent of the interface directory.
    EXPECT_EQ(key1, fs::canonical(root.path() / "devices/pci0000:00/0000:00:14.0/usb1/1-2"));
    EXPECT_EQ(UsbDeviceKey("/dev/hidraw3", root.path()), key1);
    EXPECT_NE(UsbDeviceKey("/dev/hidraw7", root.path()), key1);
    // A node missing from sysfs and a path not under /dev both give an empty key.
    EXPECT_EQ(UsbDeviceKey("/dev/hidraw9", root.path()), "");
    EXPECT_EQ(UsbDeviceKey("double:keyboard1:interface3", root.path()), "");
}

TEST_F(FakeSysfs, DescriptorsAreReadFromTheNodesHidDevice) {
    EXPECT_EQ(ReadReportDescriptor("/dev/hidraw1", root.path()),
              (std::vector<std::uint8_t>{0x85, 4}));
    EXPECT_TRUE(ReadReportDescriptor("/dev/hidraw7", root.path()).empty());
    EXPECT_TRUE(ReadReportDescriptor("/dev/hidraw9", root.path()).empty());
}

TEST(HidrawNode, AnOpenRefusedWithEaccesIsDeniedEvenForRoot) {
    testing::TempFolder folder;
    const auto file = (folder / "node").string();
    std::ofstream(file) << "x";
    EXPECT_EQ(ClassifyOpenFailure(EACCES, file), NodeAccess::Denied);
    EXPECT_EQ(ClassifyOpenFailure(EPERM, file), NodeAccess::Denied);
    EXPECT_EQ(ClassifyOpenFailure(0, (folder / "gone").string()), NodeAccess::Missing);
}

}  // namespace
}  // namespace zentrik::hid
