// The terminal simulator's console, as a separate process over its pty, with the
// program's own SerialComm as the peer.
#include "tests/sim/SimPeer.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Short waits of the restart sequence: the tests need no realistic pauses.
std::vector<std::string> Quick(std::vector<std::string> args)
{
    // Only waits are appended; every case's own options stay at the front, which the VIEW test
    // relies on for c.args[3].
    args.insert(args.end(), {"--restart-delay-ms", "20", "--boot-window-ms", "20"});
    return args;
}

// A multiset keeps repeated names, so several ID lines can be counted.
std::multiset<std::string> Names(const std::vector<std::pair<std::string, std::string>>& lines)
{
    std::multiset<std::string> names;
    for (const auto& line : lines)
        names.insert(line.first);
    return names;
}

// ID lines are left out because a map would keep only the last of them.
std::map<std::string, std::string> Values(const std::vector<std::pair<std::string, std::string>>& lines)
{
    std::map<std::string, std::string> values;
    for (const auto& [name, value] : lines)
        if (name != "ID")
            values[name] = value;
    return values;
}

} // namespace

TEST(SimulatorConsole, ViewReplyOfEachKindHasTheCountsItsVersionImplies)
{
    // Expected name sets, which the comments below give as counts: this GPRS set has 7 names and
    // adds ROAMING for 8.
    const std::multiset<std::string> gprs = {"PIN", "APN", "USERNAME", "PASSWORD", "SERVER", "PORT", "VERSION"};
    const std::multiset<std::string> module = {"FRONTDOWNLOAD", "CANBAUDRATE", "UARTBAUDRATE"};
    // Takes `a` by value, so each combined set is a new copy and the base sets stay unchanged.
    auto with = [](std::multiset<std::string> a, const std::multiset<std::string>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    const std::multiset<std::string> gprsRoaming = with(gprs, {"ROAMING"});
    const std::multiset<std::string> wifi = {"SERVER", "PORT", "VERSION", "USE OPEN", "WIFI COUNT"};
    const std::multiset<std::string> server = {"SERVER", "PORT", "VERSION"};
    const std::string twoIds = "ID ID";
    const std::string kxm = "Brisvenda KXM Module v";
    const std::string ukxm = "Brisvenda uKXM";

    // `names` leaves out the ID lines, which are checked by count in `ids`; an empty `banner`
    // means that no "Brisvenda" text may appear.
    const struct Case {
        std::vector<std::string> args;
        std::multiset<std::string> names; // without the ID lines
        size_t ids;
        std::string banner;
    } cases[] = {
        // Rule set A (versions 1 and 4) and B (version 2), GPRS: 7 without roaming, else 8; v4 with roaming 11.
        {{"--kind", "gprs", "--version", "1"}, gprsRoaming, 0, ""},
        {{"--kind", "gprs", "--version", "1", "--no-roaming"}, gprs, 0, ""},
        {{"--kind", "gprs", "--version", "2"}, gprsRoaming, 0, ""},
        {{"--kind", "gprs", "--version", "2", "--no-roaming"}, gprs, 0, ""},
        {{"--kind", "gprs", "--version", "4"}, with(gprsRoaming, module), 0, ""},
        {{"--kind", "gprs", "--version", "4", "--no-roaming"}, gprs, 0, ""},
        // Rule set C (version 3): GPRS 10 or 11, WiFi count + 8, module 6.
        {{"--kind", "gprs", "--version", "3"}, with(gprsRoaming, module), 0, ""},
        {{"--kind", "gprs", "--version", "3", "--no-roaming"}, with(gprs, module), 0, ""},
        {{"--kind", "wifi", "--version", "3"}, with(wifi, module), 2, ""},
        {{"--kind", "wifi", "--version", "3", "--no-networks"}, with(wifi, module), 0, ""},
        {{"--kind", "module", "--version", "3"}, with(server, module), 0, kxm},
        {{"--kind", "module", "--version", "3", "--module-banner", "ukxm"}, with(server, module), 0, ukxm},
        // WiFi in rule set A: count + 5.
        {{"--kind", "wifi", "--version", "1"}, wifi, 2, ""},
        {{"--kind", "wifi", "--version", "4", "--network", "A;WPA;a pass", "--network", "B;WEP;b;2", "--network",
          "C;WPA;c"},
         wifi, 3, ""},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args)
            trace += a + " ";
        SCOPED_TRACE(trace);
        ScopedWorkDir dir;
        // Each case runs in its own work directory with a fresh simulator, so stored parameters
        // cannot leak between cases.
        SimProcess sim(Quick(c.args));
        SimPeer peer(sim);
        peer.EnterConsole();
        const std::string reply = peer.Command("VIEW");
        // Command stops at a prompt, so a reply ending in anything else means the read was cut
        // short.
        ASSERT_EQ(reply.back(), '>');
        const auto lines = SimPeer::ParameterLines(reply);
        std::multiset<std::string> names = Names(lines);
        EXPECT_EQ(names.count("ID"), c.ids);
        // Erasing by key removes every ID line, leaving only the other names for the set
        // comparison.
        names.erase("ID");
        EXPECT_EQ(names, c.names);
        const auto values = Values(lines);
        // Every case begins with "--kind X --version N", so index 3 is N.
        EXPECT_EQ(values.at("VERSION"), c.args[3]); // the value after --version
        if (values.count("WIFI COUNT")) {
            // WIFI COUNT must equal the number of ID lines sent, for example 3 for the three
            // --network options.
            EXPECT_EQ(values.at("WIFI COUNT"), std::to_string(c.ids));
        }
        if (c.banner.empty()) {
            EXPECT_EQ(reply.find("Brisvenda"), std::string::npos);
        } else {
            EXPECT_NE(reply.find(c.banner), std::string::npos);
        }
        // Every line of the reply but the echo, the banner and the prompt is name=value.
        size_t otherLines = 0;
        // Splits on CR LF; the final ">" has no line end after it, so the prompt is never counted.
        for (size_t start = 0, end; (end = reply.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string line = reply.substr(start, end - start);
            // rfind with position 0 is a prefix test, so only banner lines starting with
            // "Brisvenda" are let through.
            if (line.find('=') == std::string::npos && line != "VIEW" && line.rfind("Brisvenda", 0) != 0)
                ++otherLines;
        }
        EXPECT_EQ(otherLines, 0u) << reply;
    }
}

TEST(SimulatorConsole, WiFiEntriesReadAsTheUtilityWritesThem)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({"--kind", "wifi", "--version", "3", "--network", "Depot Yard;WPA;gate 42",
                          "--network", "Old Shed;WEP;shed-pass;2"}));
    SimPeer peer(sim);
    peer.EnterConsole();
    const auto lines = SimPeer::ParameterLines(peer.Command("VIEW"));
    std::vector<std::string> ids;
    for (const auto& [name, value] : lines)
        if (name == "ID")
            ids.push_back(value);
    // The expected text shows each space in an SSID or password as '$', WPA as AUTH=0, and WEP as
    // AUTH=1 with its key index in KEY.
    EXPECT_EQ(ids, (std::vector<std::string>{"0 AUTH=0 SSID=Depot$Yard PASS=gate$42",
                                             "1 AUTH=1 KEY=2 SSID=Old$Shed PASS=shed-pass"}));
}

TEST(SimulatorConsole, WrittenValueIsStoredBySaveAndSurvivesRestartUnsavedOneIsLost)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({"--kind", "gprs", "--version", "2"}));
    SimPeer peer(sim);
    peer.EnterConsole();
    SerialComm& serial = peer.Serial();
    // SetParameter returns true only when the terminal accepts the value; a refusal also shows up
    // in `reported`.
    ASSERT_TRUE(serial.SetParameter("APN", "fleet.apn"));
    ASSERT_TRUE(serial.SetParameter("PORT", "4000"));
    EXPECT_EQ(peer.Command("SAVE"), "SAVE\r\n>");
    EXPECT_EQ(sim.StoredParameters().at("APN"), "fleet.apn");
    EXPECT_EQ(sim.StoredParameters().at("PORT"), "4000");

    ASSERT_TRUE(serial.SetParameter("USERNAME", "not-saved"));
    // Until SAVE, the stored file keeps the earlier value "fleet" even though the console has
    // accepted the new one.
    EXPECT_EQ(sim.StoredParameters().at("USERNAME"), "fleet");
    // Restart reloads from storage, so the APN and PORT values were saved and the USERNAME value
    // was lost.
    sim.Restart();
    peer.EnterConsole();
    const auto values = Values(SimPeer::ParameterLines(peer.Command("VIEW")));
    EXPECT_EQ(values.at("APN"), "fleet.apn");
    EXPECT_EQ(values.at("PORT"), "4000");
    EXPECT_EQ(values.at("USERNAME"), "fleet");
    EXPECT_TRUE(peer.reported.empty());
}

TEST(SimulatorConsole, OpeningThePortRestartsTheTerminal)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    SimPeer peer(sim);
    peer.EnterConsole();
    peer.Disconnect();
    // Closing the port puts the simulator into mode "off"; the test waits for that before
    // reopening.
    ASSERT_TRUE(sim.WaitForMode("off"));
    ASSERT_TRUE(peer.Connect());
    // No prompt from before: the restart begins with the banner.
    EXPECT_EQ(peer.ReadUntil("Press ENTER to enter").find('>'), std::string::npos);
    const std::string startup = peer.ReadUntil("SPACE");
    EXPECT_EQ(startup.find('>'), std::string::npos);
    EXPECT_NE(startup.find("Brisvenda KXM GPRS"), std::string::npos);
    int restarts = 0;
    for (const std::string& e : sim.Events())
        restarts += e == "restart";
    // There are two restarts: one when the constructor opened the port and one when it was
    // reopened.
    EXPECT_EQ(restarts, 2);
}

TEST(SimulatorConsole, AutoRestartRepeatsTheStartUntilTheConsoleIsOpened)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({"--auto-restart-ms", "50"}));
    SimPeer peer(sim);
    // SPACE is deliberately left unanswered so that the 50 ms auto-restart fires.
    peer.ReadUntil("SPACE");
    // Not answered: the terminal starts over, banner first.
    peer.ReadUntil("Press ENTER to enter");
    EXPECT_TRUE(sim.WaitForEvent("restart by itself"));
    peer.EnterConsole();
    EXPECT_EQ(peer.Command("SAVE"), "SAVE\r\n>");
}

TEST(SimulatorConsole, RefusedValuesGetAnErrorLineAndStayUnchanged)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({"--kind", "gprs", "--version", "3", "--refuse", "APN"}));
    SimPeer peer(sim);
    peer.EnterConsole();
    // A text snapshot taken before any write, so that after SAVE any change to storage shows.
    const std::string before = sim.StoredParametersText();
    const struct { std::string name; std::string value; std::string error; } cases[] = {
        {"APN", "internet", "Invalid value"},   // refused by the scenario
        {"PORT", "abc", "Invalid value"},
        {"PORT", "70000", "Invalid value"},
        {"PIN", "12ab", "Invalid value"},
        {"ROAMING", "2", "Invalid value"},
        {"CANBAUDRATE", "3", "Invalid value"},
        {"VERSION", "5", "Read only parameter"},
        {"NOSUCH", "1", "Unknown parameter"},
        {"USERNAME", std::string(64, 'u'), "Value too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + "=" + c.value);
        // Cleared for each case, so each refusal must report exactly one message.
        peer.reported.clear();
        EXPECT_FALSE(peer.Serial().SetParameter(c.name, c.value));
        ASSERT_EQ(peer.reported.size(), 1u);
        EXPECT_EQ(peer.reported[0], "Error: " + c.error);
    }
    EXPECT_EQ(peer.Command("SAVE"), "SAVE\r\n>");
    EXPECT_EQ(sim.StoredParametersText(), before);
}

TEST(SimulatorConsole, DefaultRestoresTheTerminalsDefaultsAndStoresThem)
{
    const struct { std::vector<std::string> args; std::map<std::string, std::string> defaults; size_t ids; } cases[] = {
        {{"--kind", "gprs", "--version", "4"},
         {{"PIN", ""}, {"APN", "internet"}, {"USERNAME", ""}, {"PASSWORD", ""}, {"SERVER", "download.example.com"},
          {"PORT", "5000"}, {"VERSION", "4"}, {"ROAMING", "0"}, {"FRONTDOWNLOAD", "0"}, {"CANBAUDRATE", "0"},
          {"UARTBAUDRATE", "0"}},
         0},
        {{"--kind", "wifi", "--version", "1"},
         {{"SERVER", "download.example.com"}, {"PORT", "5000"}, {"VERSION", "1"}, {"USE OPEN", "0"},
          {"WIFI COUNT", "0"}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        ScopedWorkDir dir;
        SimProcess sim(Quick(c.args));
        SimPeer peer(sim);
        peer.EnterConsole();
        // A saved change first, so that the stored parameters differ from the defaults until
        // DEFAULT stores them again.
        ASSERT_TRUE(peer.Serial().SetParameter("SERVER", "changed.example.org"));
        peer.Command("SAVE");
        EXPECT_EQ(peer.Command("DEFAULT"), "DEFAULT\r\n>");
        const auto lines = SimPeer::ParameterLines(peer.Command("VIEW"));
        EXPECT_EQ(Values(lines), c.defaults);
        EXPECT_EQ(Names(lines).count("ID"), c.ids);
        // Storage is compared with the defaults without a SAVE after DEFAULT, so DEFAULT must
        // store them itself.
        EXPECT_EQ(sim.StoredParameters(), c.defaults);
        EXPECT_TRUE(sim.StoredWifiEntries().empty());
    }
}

TEST(SimulatorConsole, WiFiNetworksWrittenLikeTheUtilityAreStored)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({"--kind", "wifi", "--version", "3"}));
    SimPeer peer(sim);
    peer.EnterConsole();
    SerialComm& serial = peer.Serial();
    ASSERT_TRUE(serial.SetParameter("USE OPEN", "0"));
    ASSERT_TRUE(serial.SetParameter("WIFI COUNT", "2"));
    ASSERT_TRUE(serial.SetParameter("ID", "0 AUTH=0 SSID=Yard$Gate PASS=open$sesame"));
    // The UTF-8 é is sent as one Latin-1 byte, so the stored entry holds \xE9.
    ASSERT_TRUE(serial.SetParameter("ID", wxString::FromUTF8("1 AUTH=1 KEY=3 SSID=Caf\xC3\xA9 PASS=k")));
    // With WIFI COUNT 2, only indices 0 and 1 are taken.
    EXPECT_FALSE(serial.SetParameter("ID", "2 AUTH=0 SSID=Beyond PASS=x")); // only two entries
    EXPECT_FALSE(serial.SetParameter("ID", "1 AUTH=1 SSID=NoKey PASS=x"));   // WEP without its key
    peer.Command("SAVE");
    EXPECT_EQ(sim.StoredWifiEntries(),
              (std::vector<std::string>{"0 AUTH=0 SSID=Yard$Gate PASS=open$sesame", "1 AUTH=1 KEY=3 SSID=Caf\xE9 PASS=k"}));
    EXPECT_EQ(sim.StoredParameters().at("WIFI COUNT"), "2");
    EXPECT_EQ(sim.StoredParameters().at("USE OPEN"), "0");
}

TEST(SimulatorConsole, GarbageOverlongLinesAndBinaryBytesNeverStopTheConsole)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    SimPeer peer(sim);
    // Noise while the terminal starts does not derail it.
    peer.SendRaw(std::string("\x00\x01\xff\x80xyz\n", 8));
    peer.EnterConsole();
    EXPECT_EQ(peer.Command("HELLO"), "HELLO\r\nUnknown command\r\n>");
    // An overlong line is answered with no echo, only the error and the prompt.
    EXPECT_EQ(peer.Command(std::string(2000, 'x')), "\r\nLine too long\r\n>");
    EXPECT_EQ(peer.Command("view"), "view\r\nUnknown command\r\n>");
    std::string binary;
    // CR, LF and '>' are left out so the binary line is a single line and cannot end the ReadUntil
    // below early.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != '>')
            binary.push_back(static_cast<char>(b));
    peer.SendRaw(binary + "\r\n");
    // Whatever the binary line caused is discarded up to its prompt; only the console's survival
    // is checked.
    peer.ReadUntil(">");
    EXPECT_EQ(peer.Command("=nothing"), "=nothing\r\nUnknown command\r\n>");
    const auto values = Values(SimPeer::ParameterLines(peer.Command("VIEW")));
    EXPECT_EQ(values.at("APN"), "internet.example.net");
    // All 11 non-ID parameters are still there after the noise.
    EXPECT_EQ(values.size(), 11u);
}

TEST(SimulatorConsole, EchoOffAnswersWithoutTheCommand)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({"--echo", "off"}));
    SimPeer peer(sim);
    peer.EnterConsole();
    EXPECT_TRUE(peer.Serial().SetParameter("APN", "quiet"));
    const std::string reply = peer.Command("VIEW");
    // With echo off, the VIEW reply begins at once with the first parameter line.
    EXPECT_EQ(reply.rfind("PIN=1234\r\n", 0), 0u) << reply;
    EXPECT_EQ(peer.Command("SAVE"), ">");
}

TEST(SimulatorConsole, SilentTerminalSendsNothingAtAll)
{
    ScopedWorkDir dir;
    // Zero delays, without Quick, so the start-up text would already have been sent by the time
    // app-start is reached.
    SimProcess sim({"--silent", "--restart-delay-ms", "0", "--boot-window-ms", "0"});
    SimPeer peer(sim);
    // By then the banner and the start-up text would have gone out.
    ASSERT_TRUE(sim.WaitForMode("app-start"));
    // A MARK sent from the simulator's side arrives first, proving that nothing was queued before
    // it.
    sim.SendRaw("MARK");
    EXPECT_EQ(peer.ReadUntil("MARK"), "MARK");
}

TEST(SimulatorConsole, SilentConsoleGivesThePromptButAnswersNoCommand)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({"--silent-console"}));
    SimPeer peer(sim);
    peer.EnterConsole();
    peer.Serial().Send("VIEW");
    // Once the command has been taken, anything it caused would be queued before the mark.
    for (int i = 0; i < 500 && sim.Received().find("VIEW\r\n") == std::string::npos; ++i)
        usleep(2000);
    ASSERT_NE(sim.Received().find("VIEW\r\n"), std::string::npos);
    sim.SendRaw("MARK");
    EXPECT_EQ(peer.ReadUntil("MARK"), "MARK");
}

TEST(SimulatorProcess, EndsOnSigtermAndRemovesItsLink)
{
    ScopedWorkDir dir;
    SimProcess sim;
    // access follows the link, so this also shows that its target exists.
    ASSERT_EQ(::access("ports/com1", F_OK), 0);
    EXPECT_EQ(sim.Stop(), 0);
    struct stat st{};
    // lstat checks the link itself, so the check passes only if the link is gone and not merely
    // broken.
    EXPECT_NE(::lstat("ports/com1", &st), 0);
}

TEST(SimulatorProcess, RefusesBadOptionsWithAMessage)
{
    ScopedWorkDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--kind", "toaster"}, {"--version", "5"}, {"--kind", "module", "--version", "4"},
             {"--kind", "wifi", "--roaming"}, {"--delay-ms", "soon"}, {"--unknown"}}) {
        SCOPED_TRACE(args[0]);
        // The process rejects each option set, and the SimProcess constructor throws.
        EXPECT_THROW(SimProcess sim(args), std::runtime_error);
    }
}
