#include "serial/PortScan.h"

#include "serial/PortNames.h"
#include "serial/SerialPort.h"

#include <cerrno>

namespace PortScan {

Availability Probe(const std::string& device)
{
    if (device.empty())
        return Availability::Missing;
    // Only a check: no low latency asked, and Close leaves the device as it was.
    SerialPort port;
    if (!port.Open(device, LineSettings{})) {
        // A built-in port node without a UART behind it is no port at all, whoever may open it.
        if (SerialPort::PermissionDenied(port.LastError()))
            return PortNames::HasNoHardware(device) ? Availability::Missing : Availability::PermissionDenied;
        switch (port.LastError()) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR:
            return Availability::Missing;
        case EWOULDBLOCK:
        case EBUSY:
            return Availability::Busy;
        default:
            return Availability::Refused;
        }
    }
    port.RaiseModemLines(SerialPort::kRts);
    port.RaiseModemLines(SerialPort::kDtr);
    port.Close();
    return Availability::Available;
}

std::vector<Port> Scan()
{
    std::vector<Port> found;
    for (int n = PortNames::kFirstPort; n <= PortNames::kLastPort; ++n) {
        Port port;
        port.name = PortNames::NameFor(n);
        port.device = PortNames::DevicePathFor(port.name);
        port.availability = Probe(port.device);
        if (port.availability == Availability::Available || port.availability == Availability::PermissionDenied)
            found.push_back(port);
    }
    return found;
}

} // namespace PortScan
