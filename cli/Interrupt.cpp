/*
 * Keeps one lock-free atomic flag that the SIGINT handler sets and Requested reads. Install must
 * run before any wait, and SA_RESETHAND restores the default action after the first signal.
 */
#include "cli/Interrupt.h"

#include <atomic>
#include <csignal>

namespace Interrupt {
namespace {

std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

extern "C" void OnInterrupt(int)
{
    g_requested.store(true);
}

} // namespace

void Install()
{
    struct sigaction action{};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND; // a second Ctrl-C is not caught
    sigaction(SIGINT, &action, nullptr);
}

bool Requested()
{
    return g_requested.load();
}

} // namespace Interrupt
