// Ctrl-C for bv7cli: the first SIGINT only raises a flag, which every waiting loop
// asks through its cancel callback, so that the work ends the way Cancel ends it in
// the window (an upload sends its exit line). A second Ctrl-C ends the program at once.
#pragma once

namespace Interrupt {

void Install();
bool Requested();

} // namespace Interrupt
