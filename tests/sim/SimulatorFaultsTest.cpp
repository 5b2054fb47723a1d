// Faults injected into the running terminal simulator through SimProcess: hang-up
// and reappearance of the pty, floods, noise, raw bytes and settings changed at run
// time. The far end is our own port layer, which sees the bytes unconverted.
#include "tests/sim/SimPeer.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempDir.h"

#include "serial/PortNames.h"
#include "serial/SerialPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace {

// Appends options that set the simulator's restart delay and boot window to 20 ms each, after any
// options the caller gave.
std::vector<std::string> Quick(std::vector<std::string> args)
{
    args.insert(args.end(), {"--restart-delay-ms", "20", "--boot-window-ms", "20"});
    return args;
}

// Reads from the port until `count` bytes have come (bounded).
std::string ReadBytes(SerialPort& port, size_t count, int timeoutMs = 10000)
{
    // Returns whatever arrived by the deadline, which may be fewer than `count` bytes, so callers
    // compare the size themselves.
    std::string bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    while (bytes.size() < count && std::chrono::steady_clock::now() < end) {
        port.WaitReadable(20);
        // Read is tried after every wait whatever WaitReadable reports, and results of zero or
        // less add nothing.
        const long n = port.Read(buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

// Opens the simulator's port and reads until the start-up text is through.
void OpenAndSettle(SerialPort& port, const SimProcess& sim)
{
    ASSERT_TRUE(port.Open(PortNames::DevicePathFor(sim.PortName()), LineSettings{}));
    ASSERT_TRUE(sim.WaitForMode("app-start"));
    // SIZE_MAX can never be reached, so this drains all start-up output for the full 100 ms.
    ReadBytes(port, SIZE_MAX, 100);
}

} // namespace

TEST(SimulatorFaults, HangUpTakesThePortAwayAndReappearBringsItBack)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    SerialPort port;
    OpenAndSettle(port, sim);

    sim.HangUp();
    EXPECT_EQ(sim.Mode(), "unplugged");
    // Once the pty is hung up, a port that is still open must report Failed, and a fresh open of
    // the same name must fail.
    EXPECT_EQ(port.WaitReadable(2000), SerialPort::WaitResult::Failed);
    port.Close();
    SerialPort again;
    EXPECT_FALSE(again.Open(PortNames::DevicePathFor(sim.PortName()), LineSettings{}));
    // A second hang-up is refused by the simulator, and Control raises that as runtime_error.
    EXPECT_THROW(sim.HangUp(), std::runtime_error); // already gone

    sim.Reappear();
    SimPeer peer(sim);
    peer.EnterConsole();
    EXPECT_TRUE(peer.Serial().SetParameter("APN", "back"));
}

TEST(SimulatorFaults, HangUpWithATimeComesBackByItself)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    // With a delay the port comes back by itself, which shows up as a "reappear" event.
    sim.HangUp(50);
    ASSERT_TRUE(sim.WaitForEvent("reappear"));
    SimPeer peer(sim);
    peer.EnterConsole();
}

TEST(SimulatorFaults, FloodArrivesWholeWithAndWithoutPacing)
{
    for (const std::vector<std::string>& pacing : {std::vector<std::string>{}, {"--baud", "115200"}}) {
        SCOPED_TRACE(pacing.empty() ? "unpaced" : "paced");
        ScopedWorkDir dir;
        SimProcess sim(Quick(pacing));
        SerialPort port;
        OpenAndSettle(port, sim);
        // Paced at 115200 baud, about 11520 bytes a second at 10 bits a byte, 3000 bytes take
        // roughly a quarter second, well inside ReadBytes' 10 s.
        const size_t count = pacing.empty() ? 200000 : 3000;
        sim.Flood(count);
        const std::string flood = ReadBytes(port, count);
        ASSERT_EQ(flood.size(), count);
        // rfind at position 0 checks that the flood starts with its first numbered line.
        EXPECT_EQ(flood.rfind("FLOOD 000000 ", 0), 0u);
        // The flood must carry no prompt character and no NUL.
        EXPECT_EQ(flood.find('>'), std::string::npos);
        EXPECT_EQ(flood.find('\0'), std::string::npos);
    }
}

TEST(SimulatorFaults, GarbageAndRawBytesArriveExactly)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    SerialPort port;
    OpenAndSettle(port, sim);
    sim.Garbage(5000);
    const std::string garbage = ReadBytes(port, 5000);
    ASSERT_EQ(garbage.size(), 5000u);
    // More than 200 distinct values out of 256 shows that the noise covers nearly the whole byte
    // range, not just text.
    EXPECT_GT(std::set<char>(garbage.begin(), garbage.end()).size(), 200u);

    // The explicit length keeps the embedded NUL. The literal backslash-x-41 checks that escaping
    // on the control path delivers it as four characters and not as 'A'.
    const std::string raw("O\r\n\0\xff>\\x41 end", 12);
    sim.SendRaw(raw);
    EXPECT_EQ(ReadBytes(port, raw.size()), raw);
}

TEST(SimulatorFaults, InjectionNeedsAProgramOnThePort)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    EXPECT_THROW(sim.Flood(10), std::runtime_error);
    EXPECT_THROW(sim.SendRaw("x"), std::runtime_error);
}

TEST(SimulatorFaults, StaleOutputIsDroppedWhenThePortIsOpenedAgain)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    {
        SerialPort port;
        OpenAndSettle(port, sim);
        sim.Flood(20000);
        // Only about 100 of the 20000 bytes are read; leaving the block closes the port with the
        // rest still queued.
        ASSERT_EQ(ReadBytes(port, 100).substr(0, 5), "FLOOD"); // on its way; the rest is left unread
    }
    ASSERT_TRUE(sim.WaitForMode("off"));
    SimPeer peer(sim);
    const std::string start = peer.ReadUntil("Press ENTER to enter");
    // The peer's start-up text must hold no leftover flood from the earlier open.
    EXPECT_EQ(start.find("FLOOD"), std::string::npos) << start.substr(0, 200);
}

TEST(SimulatorFaults, PortClosedAndOpenedAgainAtOnceRestartsTheTerminal)
{
    // A program that closes the port and opens it again within microseconds (Configure
    // right after Disconnect) meets a terminal that restarted, as after any open.
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    SimPeer peer(sim);
    peer.EnterConsole();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        peer.Disconnect();
        ASSERT_TRUE(peer.Connect());
        peer.EnterConsole();
    }
}

TEST(SimulatorFaults, SettingsChangeWhileItRuns)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    SimPeer peer(sim);
    peer.EnterConsole();
    // While APN is refused, the simulator rejects setting it; an empty value lifts the refusal.
    sim.Set("refuse", "APN");
    EXPECT_FALSE(peer.Serial().SetParameter("APN", "refused"));
    sim.Set("refuse", "");
    EXPECT_TRUE(peer.Serial().SetParameter("APN", "taken"));
    sim.Set("echo", "off");
    // With echo off, SAVE answers only with the prompt.
    EXPECT_EQ(peer.Command("SAVE"), ">");
    // An unknown kind, a non-numeric delay and an unknown control command are each rejected
    // through a non-"ok" ack.
    EXPECT_THROW(sim.Set("kind", "wifi"), std::runtime_error);
    EXPECT_THROW(sim.Set("delay-ms", "later"), std::runtime_error);
    EXPECT_THROW(sim.Control("explode"), std::runtime_error);
}
