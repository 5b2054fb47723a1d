// bv7cli end to end: the real program as its own process, against the terminal
// simulator as another, on ports/com1 of a temporary working folder. The simulator
// restarts whenever a program opens the port, which stands in for the technician
// who restarts the terminal when asked.
#include "tests/support/PortMask.h"
#include "tests/support/Pty.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRunTimeoutMs = 60000;
// The tick rate (Clock::SetRateForTesting) of the suite's own build of bv7cli.
const char kClockRateVariable[] = "BV7_TEST_CLOCK_RATE";
const char kExitLine[] = "Some dummy data to force exit from firmware update mode\r\n\r\n";
// Enough for a start on a loaded machine; a run that waits longer for the restart
// fails with status 1 instead of hanging.
const std::vector<std::string> kWait = {"--wait", "30"};
// The console needs no boot window worth the name.
const std::vector<std::string> kQuickStart = {"--restart-delay-ms", "20", "--boot-window-ms", "20"};
// The boot loader must get its carriage return in time on a loaded machine.
const std::vector<std::string> kBootStart = {"--restart-delay-ms", "20", "--boot-window-ms", "600"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One run of bv7cli in the current working folder; stdout and stderr go to files.
class CliProcess
{
public:
    // stderrPath: where stderr goes (a pseudo-terminal's slave, to look like one).
    explicit CliProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                        const std::string& stderrPath = "cli.err")
    {
        // The suite's own build reads the tick rate; the program as installed never does.
        std::vector<std::string> all = {env.count(kClockRateVariable) ? BV7_CLI_TEST_CLOCK_PROGRAM : BV7_CLI_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> environment;
        if (!env.count("LANG"))
            environment.push_back("LANG=C.UTF-8");
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("LANG=", 0) != 0 && std::string(*e).rfind("LC_", 0) != 0)
                environment.push_back(*e);
        for (const auto& [name, value] : env)
            environment.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "cli.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY,
                                         0644);
        const int rc = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            m_pid = -1;
    }

    ~CliProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    void Interrupt() { ::kill(m_pid, SIGINT); }

    // The exit status; -1 when the program did not end in time (it is then killed).
    int Wait()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMs);
        int status = 0;
        while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    static std::string Out() { return ReadFileText("cli.out"); }
    static std::string Err() { return ReadFileText("cli.err"); }

private:
    pid_t m_pid = -1;
};

// Runs bv7cli to its end: the exit status.
int RunCli(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {})
{
    CliProcess cli(args, env);
    const int status = cli.Wait();
    EXPECT_NE(status, -1) << "bv7cli did not end; stderr:\n" << CliProcess::Err();
    return status;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class CliTest : public ::testing::Test
{
protected:
    void SetUp() override { MaskAllPorts(); }

    std::string MakeImage(unsigned bytes)
    {
        const std::string path = dir.File("fw.mhx");
        const std::string command = "srec_cat -generate 0 " + std::to_string(bytes) +
                                    " -repeat-string 'BV7 firmware' -execution-start-address 0 -o " + path +
                                    " -Motorola -Output_Block_Size 16";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    ScopedWorkDir dir;
};

// ports lists what can be opened now, with its device; a port this user may not open
// is listed with a note on the dialout group (root may open anything).
TEST_F(CliTest, PortsListsTheFreePortsWithTheirDevices)
{
    SimProcess first({}, 1);
    SimProcess third({}, 3);
    WriteFileText("locked", "");
    ::chmod("locked", 0);
    LinkPort(5, dir.File("locked"));
    ASSERT_EQ(RunCli({"ports"}), 0) << CliProcess::Err();
    if (::geteuid() == 0) {
        EXPECT_EQ(CliProcess::Out(), "com1\tports/com1\ncom3\tports/com3\n");
    } else {
        EXPECT_EQ(CliProcess::Out(), "com1\tports/com1\ncom3\tports/com3\ncom5\tports/com5\t(no permission)\n");
        EXPECT_TRUE(Contains(CliProcess::Err(), "dialout")) << CliProcess::Err();
    }
}

// Read, change two values, write back: the terminal ends with the file's values,
// and the secrets the file shows masked stay as they were.
TEST_F(CliTest, ReadThenWriteBackStoresTheFilesValuesAndKeepsMaskedSecrets)
{
    for (const std::string kind : {"gprs", "wifi"}) {
        SCOPED_TRACE(kind);
        SimProcess sim(Join({"--kind", kind, "--version", "3"}, kQuickStart));
        const std::map<std::string, std::string> before = sim.StoredParameters();
        const std::vector<std::string> networksBefore = sim.StoredWifiEntries();

        ASSERT_EQ(RunCli(Join({"read", "--port", "com1", "--output", "terminal.txt"}, kWait)), 0) << CliProcess::Err();
        EXPECT_TRUE(Contains(CliProcess::Err(), "Restart the terminal now"));
        std::string file = ReadFileText("terminal.txt");
        EXPECT_TRUE(Contains(file, "=********")) << file;
        std::string edited;
        for (const std::string& line : Lines(file)) {
            if (line.rfind("PORT=", 0) == 0)
                edited += "PORT=23456\n";
            else if (line.rfind("SERVER=", 0) == 0)
                edited += "SERVER=fleet.example.com\n";
            else
                edited += line + "\n";
        }
        WriteFileText("edited.txt", edited);

        ASSERT_EQ(RunCli(Join({"write", "--port", "com1", "edited.txt"}, kWait)), 0) << CliProcess::Err();
        EXPECT_TRUE(Contains(CliProcess::Err(), "Parameters saved successfully!"));
        std::map<std::string, std::string> expected = before;
        expected["PORT"] = "23456";
        expected["SERVER"] = "fleet.example.com";
        EXPECT_EQ(sim.StoredParameters(), expected);
        EXPECT_EQ(sim.StoredWifiEntries(), networksBefore);
        EXPECT_TRUE(Contains(sim.Received(), "SAVE\r\n"));
    }
}

TEST_F(CliTest, SecretsShowOnlyWhenAskedAndADevicePathServesAsPort)
{
    SimProcess sim(Join({"--kind", "gprs", "--version", "2", "--param", "PASSWORD=s3cret pw"}, kQuickStart));
    ASSERT_EQ(RunCli(Join({"read", "--port", "com1"}, kWait)), 0) << CliProcess::Err();
    EXPECT_TRUE(Contains(CliProcess::Out(), "PASSWORD=********\n"));
    EXPECT_FALSE(Contains(CliProcess::Out() + CliProcess::Err(), "s3cret"));
    // The device itself may be named instead of comN.
    ASSERT_EQ(RunCli(Join({"read", "--port", dir.File(sim.LinkPath()), "--show-secrets"}, kWait)), 0)
        << CliProcess::Err();
    EXPECT_TRUE(Contains(CliProcess::Out(), "PASSWORD=s3cret pw\n"));
}

// A bad file is refused with its line number before anything is written: either
// before the port is opened (its form), or after the read (against the terminal).
TEST_F(CliTest, BadFileIsRefusedWithNothingSent)
{
    SimProcess sim(Join({"--kind", "gprs", "--version", "2"}, kQuickStart));
    const std::map<std::string, std::string> before = sim.StoredParameters();
    const struct
    {
        const char* file;
        const char* message;
        bool terminalTouched;
    } cases[] = {
        {"APN=fleet\nAPN fleet\n", "Line 2: \"APN fleet\" is not of the form NAME=VALUE.", false},
        {"# rollout\nAPNAME=fleet\n", "Line 2: Unknown parameter \"APNAME\".", false},
        {"APN=fleet\nUSE OPEN=1\n", "Line 2: USE OPEN is not a parameter of this terminal", true},
        {"APN=fleet\nVERSION=4\n", "Line 2: VERSION is \"4\" in the file but \"2\" in the terminal", true},
        {"ROAMING=yes\n", "Line 1: ROAMING must be 0 or 1.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFileText("bad.txt", c.file);
        const std::size_t receivedBefore = sim.Received().size();
        EXPECT_EQ(RunCli(Join({"write", "--port", "com1", "bad.txt"}, kWait)), 2);
        EXPECT_TRUE(Contains(CliProcess::Err(), c.message)) << CliProcess::Err();
        const std::string received = sim.Received().substr(receivedBefore);
        EXPECT_EQ(Contains(received, "VIEW"), c.terminalTouched) << received;
        EXPECT_FALSE(Contains(received, "=")) << received;
        EXPECT_FALSE(Contains(received, "SAVE")) << received;
    }
    EXPECT_EQ(sim.StoredParameters(), before);

    // --dry-run checks against the terminal too, and sends nothing but VIEW.
    WriteFileText("good.txt", "APN=fleet\nPASSWORD=new secret\n");
    const std::size_t receivedBefore = sim.Received().size();
    EXPECT_EQ(RunCli(Join({"write", "--port", "com1", "--dry-run", "good.txt"}, kWait)), 0) << CliProcess::Err();
    EXPECT_EQ(CliProcess::Out(), "APN=fleet\nPASSWORD=********\nSAVE\n");
    EXPECT_FALSE(Contains(sim.Received().substr(receivedBefore), "APN"));
}

TEST_F(CliTest, UpdateUploadsTheImageAndEraseErases)
{
    SimProcess sim(kBootStart);
    const std::string image = MakeImage(2000);
    ASSERT_EQ(RunCli(Join({"update", "--port", "com1", image}, kWait)), 0) << CliProcess::Err();
    EXPECT_TRUE(Contains(CliProcess::Err(), "Firmware updated!"));
    // Not a terminal: plain progress lines.
    EXPECT_TRUE(Contains(CliProcess::Err(), "Uploading firmware: 50% ("));
    EXPECT_FALSE(Contains(CliProcess::Err(), "\r"));
    std::vector<std::string> records;
    for (const std::string& line : Lines(ReadFileText(image)))
        if (!line.empty())
            records.push_back(line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    EXPECT_EQ(sim.ReceivedRecords(), records);

    ASSERT_EQ(RunCli(Join({"erase", "--port", "com1"}, kWait)), 0) << CliProcess::Err();
    EXPECT_TRUE(Contains(CliProcess::Err(), "Ready. Restarting..."));
    EXPECT_TRUE(Contains(sim.Received(), "ERASE DOWNLOAD\r\n"));
}

// On a terminal the upload's progress is one line, drawn again in place.
TEST_F(CliTest, ProgressIsOneLineOnATerminal)
{
    SimProcess sim(kBootStart);
    const std::string image = MakeImage(2000);
    Pty terminal;
    CliProcess cli(Join({"update", "--port", "com1", image}, kWait), {}, terminal.SlavePath());
    ASSERT_EQ(cli.Wait(), 0);
    const std::string shown = terminal.Read(1000, 100);
    EXPECT_TRUE(Contains(shown, "\rUploading firmware: 0% (0/")) << shown;
    // The last record is answered by the end text, not acknowledged.
    EXPECT_TRUE(Contains(shown, "(127/128 records)")) << shown;
    EXPECT_TRUE(Contains(shown, " left\x1b[K")) << shown;
    EXPECT_TRUE(Contains(shown, "\nFirmware updated!")) << shown;
    for (std::size_t at = shown.find("Uploading firmware"); at != std::string::npos;
         at = shown.find("Uploading firmware", at + 1))
        EXPECT_EQ(shown[at - 1], '\r') << "a new line for each update:\n" << shown;
}

// Each class of failure has its own exit status.
TEST_F(CliTest, ExitStatusTellsTheFailureClass)
{
    const std::string image = MakeImage(200);
    WriteFileText("apn.txt", "APN=refused.example\n");
    WriteFileText("damaged.mhx", "S9030000FC\nS1zz\n");
    const struct
    {
        const char* what;
        std::vector<std::string> sim; // empty: no simulator
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {"no command", {}, {}, 2, "No command given."},
        {"unknown command", {}, {"frob"}, 2, "Unknown command \"frob\"."},
        {"no port", {}, {"read"}, 2, "The command read needs --port."},
        {"option of another command", {}, {"erase", "--port", "com1", "--dry-run"}, 2, "has no option --dry-run"},
        {"bad --wait", {}, {"erase", "--port", "com1", "--wait", "soon"}, 2, "--wait needs a whole number"},
        {"no port name", {}, {"read", "--port", "tty9"}, 2, "\"tty9\" is no port name"},
        {"image missing", {}, {"update", "--port", "com1", "missing.mhx"}, 2, "cannot be read"},
        {"damaged image", {}, {"update", "--port", "com1", "damaged.mhx"}, 2, "Invalid format!\nLine 2"},
        {"port missing", {}, {"read", "--port", "com7"}, 3, "Can't open com7.\nIt is probably used by another application.\n"},
        {"device missing", {}, {"read", "--port", "/dev/bv7-none"}, 3, "does not exist"},
        {"no restart within --wait", {"--silent"}, {"read", "--port", "com1", "--wait", "0"}, 1,
         "did not restart within 0 seconds"},
        {"no answer to VIEW", Join({"--silent-console"}, kQuickStart), Join({"read", "--port", "com1"}, kWait), 1,
         "Timeout waiting for the answer!"},
        {"value refused", Join({"--kind", "gprs", "--refuse", "APN"}, kQuickStart),
         Join({"write", "--port", "com1", "apn.txt"}, kWait), 1, "Error setting parameter"},
        {"record refused", Join({"--bad-ack", "3", "--bad-ack-text", "Bad checksum\\r\\n"}, kBootStart),
         Join({"update", "--port", "com1", image}, kWait), 1, "Error writing record:\nBad checksum"},
        {"firmware not written", Join({"--no-end"}, kBootStart), Join({"update", "--port", "com1", image}, kWait), 1,
         "Firmware update failed!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SimProcess> sim;
        if (!c.sim.empty())
            sim = std::make_unique<SimProcess>(c.sim);
        // The protocol's 10 s limits pass at twenty times the pace.
        EXPECT_EQ(RunCli(c.args, {{kClockRateVariable, "20"}}), c.status);
        EXPECT_TRUE(Contains(CliProcess::Err(), c.message)) << CliProcess::Err();
        EXPECT_FALSE(Contains(CliProcess::Err(), "Error: ")) << "plain messages, no log decoration";
        if (sim) {
            EXPECT_FALSE(Contains(sim->Received(), "SAVE")) << sim->Received();
        }
    }
}

// The messages come through the window's catalog, in German too, found as the
// window finds it: in lng/ of the working folder (a program outside its installed
// place looks nowhere else).
TEST_F(CliTest, MessagesAreTranslated)
{
    EXPECT_EQ(RunCli({"read"}, {{"LANG", "de_DE.UTF-8"}}), 2);
    EXPECT_TRUE(Contains(CliProcess::Err(), "The command read needs --port.")) << CliProcess::Err();

    std::filesystem::create_directories("lng/de");
    std::filesystem::copy_file(BV7_BUILD_DIR "/lng/de/vdx.mo", "lng/de/vdx.mo");
    EXPECT_EQ(RunCli({"read"}, {{"LANG", "de_DE.UTF-8"}}), 2);
    EXPECT_TRUE(Contains(CliProcess::Err(), "Der Befehl read braucht --port.")) << CliProcess::Err();
    EXPECT_EQ(RunCli({"read", "--port", "com7"}, {{"LANG", "de_DE.UTF-8"}}), 3);
    EXPECT_TRUE(Contains(CliProcess::Err(), "com7")) << CliProcess::Err();
    EXPECT_FALSE(Contains(CliProcess::Err(), "Can't open")) << CliProcess::Err();
}

// Ctrl-C during the upload ends it as Cancel does: the boot loader gets the exit line
// and the program ends with 130.
TEST_F(CliTest, InterruptDuringUploadSendsTheExitLine)
{
    SimProcess sim(Join({"--turnaround-ms", "5"}, kBootStart));
    const std::string image = MakeImage(64000); // 4000 records: at least 20 s
    CliProcess cli(Join({"update", "--port", "com1", image}, kWait));
    ASSERT_TRUE(WaitUntil([&] { return sim.ReceivedRecords().size() >= 20; }, kRunTimeoutMs)) << CliProcess::Err();
    cli.Interrupt();
    EXPECT_EQ(cli.Wait(), 130) << CliProcess::Err();
    EXPECT_TRUE(Contains(sim.Received(), kExitLine));
    EXPECT_LT(sim.ReceivedRecords().size(), 4000u);
    EXPECT_TRUE(Contains(CliProcess::Err(), "Interrupted"));
}

} // namespace
