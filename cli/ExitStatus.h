// The exit status of bv7cli, one per class of outcome, so that a script can tell
// them apart.
#pragma once

namespace ExitStatus {

constexpr int kDone = 0;          // done, and confirmed by the terminal
constexpr int kTerminalFailed = 1; // refused, no answer, update failed
constexpr int kBadUsage = 2;      // bad arguments or a bad file: nothing was sent
constexpr int kPortFailed = 3;    // the port cannot be opened
constexpr int kInterrupted = 130; // Ctrl-C (128 + SIGINT)

} // namespace ExitStatus
