/*
 * Maps "comN" names to numbers and device paths, and checks whether a built-in serial node has a
 * UART behind it.
 */
#include "serial/PortNames.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace PortNames {

std::string NameFor(int number)
{
    return "com" + std::to_string(number);
}

int NumberOf(const std::string& name)
{
    // Four to six characters means "com" plus one to three digits, so the number built below
    // cannot overflow.
    if (name.size() < 4 || name.size() > 6)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != "com"[i])
            return 0;
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        number = number * 10 + (name[i] - '0');
    }
    // A leading zero is refused so that each port has one spelling: "COM17" gives 17, while
    // "com01", "com0" and "com64" give 0.
    if (name[3] == '0' || number < kFirstPort || number > kLastPort)
        return 0;
    return number;
}

std::string DevicePathFor(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return name;
    const int number = NumberOf(name);
    if (number == 0)
        return {};
    const std::string mapped = "ports/" + NameFor(number);
    struct stat st{};
    // lstat rather than stat, so a symlink in ports/ is used even when its target is gone.
    if (::lstat(mapped.c_str(), &st) == 0)
        return mapped;
    // For example, com5 gives /dev/ttyS4, com33 gives /dev/ttyUSB0 and com49 gives /dev/ttyACM0.
    if (number <= 32)
        return "/dev/ttyS" + std::to_string(number - 1);
    if (number <= 48)
        return "/dev/ttyUSB" + std::to_string(number - 33);
    return "/dev/ttyACM" + std::to_string(number - 49);
}

std::string ResolvedDevice(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool HasNoHardware(const std::string& device)
{
    const std::string resolved = ResolvedDevice(device);
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text becomes the
    // node.
    const std::string node = resolved.substr(resolved.rfind('/') + 1);
    if (node.rfind("ttyS", 0) != 0)
        return false;
    // The UART type the driver found: 0 (unknown) means no UART answered there.
    std::ifstream type("/sys/class/tty/" + node + "/type");
    int value = -1;
    // A type file that is missing or unreadable makes the read fail, which counts as hardware
    // being present.
    return (type >> value) && value == 0;
}

} // namespace PortNames
