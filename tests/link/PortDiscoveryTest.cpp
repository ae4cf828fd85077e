// Finding the adapter among the ttys the kernel lists, with a made-up sysfs tree.

#include "PortDiscovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace okran {
namespace {
namespace fs = std::filesystem;

// One tty entry: its name and the subsystem its device sits on ("" = no device link at all).
struct Tty {
    std::string name;
    std::string subsystem;
};

// Builds a throwaway tree in the sysfs layout. Each tty gets a directory under class/tty. A tty
// with a subsystem also gets a devices/<name> directory whose subsystem link points at
// bus/<subsystem>, and its tty entry gets a device link to that directory. The destructor removes
// the whole tree.
class FakeSysfs {
public:
    explicit FakeSysfs(const std::vector<Tty>& ttys) {
        // mkdtemp fills in the six X's inside this array and returns it, so each fixture gets a
        // directory of its own.
        char pattern[] = "/tmp/okran-sysfs-XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::create_directories(ttyDir());
        for (const Tty& tty : ttys) {
            const fs::path entry = ttyDir() / tty.name;
            fs::create_directories(entry);
            // With an empty subsystem the tty directory is left without a device link, like a
            // stale entry the kernel still lists.
            if (tty.subsystem.empty()) continue;
            const fs::path device = root_ / "devices" / tty.name;
            fs::create_directories(device);
            fs::create_directories(root_ / "bus" / tty.subsystem);
            // The link targets bus/<subsystem>, so the bus name is the last component of the link
            // target, as in the real tree.
            fs::create_directory_symlink(root_ / "bus" / tty.subsystem, device / "subsystem");
            fs::create_directory_symlink(device, entry / "device");
        }
    }
    ~FakeSysfs() { fs::remove_all(root_); }
    fs::path ttyDir() const { return root_ / "class" / "tty"; }
    // The listing is the fake tree, but ports are reported under "/dev". The override is empty, so
    // discovery has to go through the listing.
    DiscoverySources sources() const { return {ttyDir().string(), "/dev", ""}; }

private:
    fs::path root_;
};

struct DiscoveryCase {
    const char* label;
    std::vector<Tty> ttys;
    DiscoveryStatus status;
    std::string port;
};

class DiscoveryTable : public testing::TestWithParam<DiscoveryCase> {};

// Every case builds a fresh tree and compares both the status and the reported path.
TEST_P(DiscoveryTable, PicksTheFirstUsbSerialDevice) {
    const DiscoveryCase& c = GetParam();
    FakeSysfs sysfs(c.ttys);
    const DiscoveryResult result = FindAdapterPort(sysfs.sources());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.portPath, c.port);
}

// The cases show the rules together. ttyACM beats ttyUSB whatever the listing order. Numbers
// compare as numbers, so ttyACM2 comes before ttyACM10. Entries without a device link are skipped.
// A matching name on the wrong bus, or a non-numeric suffix like ttyACMx, is refused. Each label
// becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Sysfs, DiscoveryTable,
    testing::Values(
        DiscoveryCase{"cdc_acm",
                      {{"ttyS0", "platform"}, {"ttyACM0", "usb"}},
                      DiscoveryStatus::Found,
                      "/dev/ttyACM0"},
        DiscoveryCase{
            "usb_serial", {{"ttyUSB3", "usb-serial"}}, DiscoveryStatus::Found, "/dev/ttyUSB3"},
        DiscoveryCase{"numeric_order",
                      {{"ttyACM10", "usb"}, {"ttyACM2", "usb"}, {"ttyUSB0", "usb-serial"}},
                      DiscoveryStatus::Found,
                      "/dev/ttyACM2"},
        DiscoveryCase{"acm_before_usb",
                      {{"ttyUSB0", "usb-serial"}, {"ttyACM7", "usb"}},
                      DiscoveryStatus::Found,
                      "/dev/ttyACM7"},
        DiscoveryCase{"stale_entry_without_device",
                      {{"ttyACM0", ""}, {"ttyUSB1", "usb-serial"}},
                      DiscoveryStatus::Found,
                      "/dev/ttyUSB1"},
        DiscoveryCase{
            "usb_name_not_on_usb_bus", {{"ttyUSB0", "platform"}}, DiscoveryStatus::NoAdapter, ""},
        DiscoveryCase{
            "other_ttys_only",
            {{"ttyS0", "platform"}, {"tty1", ""}, {"ttyAMA0", "amba"}, {"ttyACMx", "usb"}},
            DiscoveryStatus::NoAdapter,
            ""},
        DiscoveryCase{"empty_listing", {}, DiscoveryStatus::NoAdapter, ""}),
    [](const testing::TestParamInfo<DiscoveryCase>& info) { return info.param.label; });

// A listing that cannot be read gives ListUnavailable, not NoAdapter, and no path.
TEST(Discovery, UnreadableListingIsReportedApart) {
    const DiscoveryResult result =
        FindAdapterPort(DiscoverySources{"/nonexistent/okran/class/tty", "/dev", ""});
    EXPECT_EQ(result.status, DiscoveryStatus::ListUnavailable);
    EXPECT_TRUE(result.portPath.empty());
}

// A non-empty override is returned as Found even though the listing directory does not exist.
TEST(Discovery, NamedPortWinsWithoutListing) {
    const DiscoveryResult result =
        FindAdapterPort(DiscoverySources{"/nonexistent", "/dev", "/tmp/kx21"});
    EXPECT_EQ(result.status, DiscoveryStatus::Found);
    EXPECT_EQ(result.portPath, "/tmp/kx21");
}

// The variable is read when systemDiscoverySources is called. It is unset before the checks, so a
// failing check cannot leave it set for later tests.
TEST(Discovery, EnvironmentNamesThePort) {
    ::setenv("OKRAN_KX21_PORT", "/tmp/emulated-kx21", 1);
    const DiscoverySources sources = systemDiscoverySources();
    ::unsetenv("OKRAN_KX21_PORT");
    EXPECT_EQ(sources.overridePort, "/tmp/emulated-kx21");
    EXPECT_EQ(systemDiscoverySources().overridePort, "");
}

} // namespace
} // namespace okran
