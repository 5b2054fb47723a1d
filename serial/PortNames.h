// Port names as the user sees and stores them ("com1" to "com63"), and the device
// each one means on this machine.
//
// A working folder may map names itself with ports/comN (a symlink or device node,
// the way Wine's dosdevices folder maps COM ports); otherwise a fixed table applies:
// com1-com32 are /dev/ttyS0-31, com33-com48 /dev/ttyUSB0-15, com49-com63 /dev/ttyACM0-14.
// A command-line caller may also name the device itself by its absolute path
// (/dev/ttyUSB0, /dev/serial/by-id/...); the window only ever passes comN names.
#pragma once

#include <string>

namespace PortNames {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 63;

// "com%d" for n.
std::string NameFor(int number);

// The number of a "comN" name (any letter case), 0 when the text is no such name.
int NumberOf(const std::string& name);

// The device path for a port name, looked up in ports/ of the current working
// folder first; an absolute path means itself; empty when the name is no port name
// we know.
std::string DevicePathFor(const std::string& name);

// The device a path leads to, symlinks followed (ports/com1 -> /dev/pts/3); the path
// itself when it cannot be resolved.
std::string ResolvedDevice(const std::string& path);

// Whether the device is a built-in serial port node that has no hardware behind it
// (the kernel makes /dev/ttyS0-31 whether or not the machine has those ports).
bool HasNoHardware(const std::string& device);

} // namespace PortNames
