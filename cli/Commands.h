// The commands of bv7cli. Each runs one procedure of the window from start to end
// through the core objects and returns the program's exit status (cli/ExitStatus.h).
#pragma once

#include "cli/CliOptions.h"

int RunCommand(const CliOptions& options);
