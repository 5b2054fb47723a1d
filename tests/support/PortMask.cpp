/*
 * Links every name com1 to com63 to a device path that does not exist.
 */
#include "tests/support/PortMask.h"

#include "tests/support/Pty.h"

void MaskAllPorts()
{
    for (int n = 1; n <= 63; ++n)
        LinkPort(n, "/nonexistent/tty" + std::to_string(n));
}
