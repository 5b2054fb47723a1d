/*
 * Checks how PortNames::DevicePathFor turns a port name into a device path: comN maps onto a fixed
 * device table, absolute paths pass through, anything else gives an empty path, and a ports/comN
 * link in the working folder wins over the table.
 */
#include "serial/PortNames.h"

#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(PortNames, MapsNamesToTheFixedDeviceTable)
{
    ScopedWorkDir dir;
    // com1–32 give ttyS0–31, com33–48 give ttyUSB0–15 and com49–63 give ttyACM0–14; upper case is
    // accepted, a leading zero is not.
    const struct { const char* name; const char* device; } cases[] = {
        {"com1", "/dev/ttyS0"},     {"com32", "/dev/ttyS31"},  {"com33", "/dev/ttyUSB0"},
        {"COM48", "/dev/ttyUSB15"}, {"com49", "/dev/ttyACM0"}, {"com63", "/dev/ttyACM14"},
        {"com64", ""},              {"com0", ""},              {"com01", ""},
        {"tty1", ""},               {"", ""},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"/dev/serial/by-id/usb-FTDI-if00", "/dev/serial/by-id/usb-FTDI-if00"},
        {"dev/ttyUSB0", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortNames::DevicePathFor(c.name), c.device) << c.name;
}

TEST(PortNames, PortsFolderOfTheWorkingFolderComesFirst)
{
    ScopedWorkDir dir;
    Pty pty;
    // Only com3 gets a link, so com4 still falls back to the table.
    LinkPort(3, pty.SlavePath());
    EXPECT_EQ(PortNames::DevicePathFor("com3"), "ports/com3");
    EXPECT_EQ(PortNames::DevicePathFor("com4"), "/dev/ttyS3");
}
