// Makes the current working folder look like a machine with no serial hardware:
// every name com1-com63 is mapped (ports/comN) to a device that does not exist,
// so only the ports a test links itself are there.
#pragma once

void MaskAllPorts();
