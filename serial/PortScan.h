// Which ports can be opened right now: the port list of the window and of bv7cli.
//
// A port is tried by opening it exactly as the link does (exclusively, with the
// terminal's line settings), raising RTS then DTR, and closing it again. A port that
// another program holds is left exactly as it was (the lock comes first), and is not
// listed. A port the user may not open is told apart, so that a front end can point
// at the dialout group.
#pragma once

#include <string>
#include <vector>

namespace PortScan {

enum class Availability
{
    Available,
    Missing,          // no such device, or a name we do not know
    Busy,             // held by another program
    PermissionDenied, // the device exists but this user may not open it
    Refused,          // any other failure to open or set it up
};

// Tries one device path.
Availability Probe(const std::string& device);

struct Port
{
    std::string name;   // "comN"
    std::string device; // the device it means here (PortNames::DevicePathFor)
    Availability availability = Availability::Missing;
};

// Tries com1 to com63 in ascending order and returns those that are available or
// refused for permissions, in that order.
std::vector<Port> Scan();

} // namespace PortScan
