#include "app/Settings.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(Settings, WritesExactlyTheGroupAndTheKey)
{
    ScopedWorkDir dir;
    ASSERT_TRUE(Settings::WritePortName("com2"));
    EXPECT_EQ(ReadFileText("config.ini"), "[SYSTEM]\nSerialPort=com2\n");
    ASSERT_TRUE(Settings::WritePortName(""));
    EXPECT_EQ(ReadFileText("config.ini"), "[SYSTEM]\nSerialPort=\n");
    // Nothing is left behind by the write through a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST(Settings, ReadsThePortOrFallsBackToCom1)
{
    const struct { const char* file; const char* port; } cases[] = {
        {"[SYSTEM]\nSerialPort=COM5\n", "COM5"},
        {"; comment\n[OTHER]\nx=1\n[SYSTEM]\nSerialPort=com12\n", "com12"},
        {"[SYSTEM]\nOther=com3\n", "com1"},
        {"[ELSEWHERE]\nSerialPort=com3\n", "com1"},
        {"", "com1"},
        {"\xff\xfe garbage \x01\x02", "com1"},
    };
    for (const auto& c : cases) {
        ScopedWorkDir dir;
        WriteFileText("config.ini", c.file);
        EXPECT_TRUE(Settings::Exists());
        EXPECT_EQ(Settings::ReadPortName(), c.port) << c.file;
    }
}

TEST(Settings, SaveDropsEverythingElseTheFileHeld)
{
    ScopedWorkDir dir;
    WriteFileText("config.ini", "[OTHER]\nkeep=no\n[SYSTEM]\nSerialPort=com9\nExtra=1\n");
    ASSERT_TRUE(Settings::WritePortName("com4"));
    EXPECT_EQ(ReadFileText("config.ini"), "[SYSTEM]\nSerialPort=com4\n");
}

TEST(Settings, FolderOrUnwritablePlaceLeavesTheOldStateWhole)
{
    {
        // A folder named config.ini: no file to read, and the save cannot replace it.
        ScopedWorkDir dir;
        fs::create_directory("config.ini");
        EXPECT_FALSE(Settings::Exists());
        EXPECT_EQ(Settings::ReadPortName(), "com1");
        EXPECT_FALSE(Settings::WritePortName("com2"));
        EXPECT_TRUE(fs::is_directory("config.ini"));
    }
    {
        // A symlink to a folder counts as no file as well.
        ScopedWorkDir dir;
        fs::create_directory("elsewhere");
        fs::create_directory_symlink("elsewhere", "config.ini");
        EXPECT_FALSE(Settings::Exists());
        EXPECT_EQ(Settings::ReadPortName(), "com1");
    }
    {
        // A write that fails half-way (here: the file size limit) keeps the old file.
        ScopedWorkDir dir;
        WriteFileText("config.ini", "[SYSTEM]\nSerialPort=com7\n");
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old;
        tiny.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        const bool written = Settings::WritePortName("com2");
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadFileText("config.ini"), "[SYSTEM]\nSerialPort=com7\n");
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    }
}

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(Settings, SymlinkedFileIsWrittenThroughAndStaysALink)
{
    ScopedWorkDir dir;
    fs::create_directories("shared/settings");
    WriteFileText("shared/settings/bv7.ini", "[SYSTEM]\nSerialPort=com3\n");
    ::chmod("shared/settings/bv7.ini", 0640);
    // A link to a link to the file, relative like people make them.
    fs::create_symlink("settings/bv7.ini", "shared/current.ini");
    fs::create_symlink("shared/current.ini", "config.ini");
    EXPECT_EQ(Settings::ReadPortName(), "com3");
    ASSERT_TRUE(Settings::WritePortName("com9"));
    EXPECT_TRUE(fs::is_symlink("config.ini"));
    EXPECT_TRUE(fs::is_symlink("shared/current.ini"));
    EXPECT_EQ(ReadFileText("shared/settings/bv7.ini"), "[SYSTEM]\nSerialPort=com9\n");
    EXPECT_EQ(ModeOf("shared/settings/bv7.ini"), 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator("shared/settings"), fs::directory_iterator()), 1);

    // A link whose file is not there yet gets the file made.
    fs::remove("shared/settings/bv7.ini");
    ASSERT_TRUE(Settings::WritePortName("com2"));
    EXPECT_TRUE(fs::is_symlink("config.ini"));
    EXPECT_EQ(ReadFileText("shared/settings/bv7.ini"), "[SYSTEM]\nSerialPort=com2\n");

    // Links that go round in a circle are not replaced by a file.
    ScopedWorkDir circle;
    fs::create_symlink("b.ini", "config.ini");
    fs::create_symlink("config.ini", "b.ini");
    EXPECT_FALSE(Settings::WritePortName("com2"));
    EXPECT_TRUE(fs::is_symlink("config.ini"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST(Settings, ExistingFileKeepsItsModeANewOneGetsTheUmask)
{
    const struct { const char* what; int mode; mode_t umask; mode_t expected; } cases[] = {
        {"read-only file", 0444, 022, 0444},
        {"private file", 0600, 022, 0600},
        {"group-writable file", 0664, 077, 0664},
        {"new file, umask 022", -1, 022, 0644},
        {"new file, umask 027", -1, 027, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        if (c.mode >= 0) {
            WriteFileText("config.ini", "[SYSTEM]\nSerialPort=com1\n");
            ::chmod("config.ini", static_cast<mode_t>(c.mode));
        }
        const mode_t oldMask = ::umask(c.umask);
        const bool written = Settings::WritePortName("com4");
        ::umask(oldMask);
        ASSERT_TRUE(written);
        EXPECT_EQ(ModeOf("config.ini"), c.expected);
        EXPECT_EQ(ReadFileText("config.ini"), "[SYSTEM]\nSerialPort=com4\n");
    }
}

TEST(Settings, SaveRemovesWhatAnInterruptedSaveLeftBehind)
{
    ScopedWorkDir dir;
    // A save killed before its rename left its temporary file; its process is gone.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = "config.ini.tmp." + std::to_string(gone);
    WriteFileText(stale, "[SYSTEM]\nSerialPort=com");
    // One of a program that still runs (it may be saving right now) stays.
    const std::string running = "config.ini.tmp." + std::to_string(::getppid());
    WriteFileText(running, "");
    WriteFileText("config.ini.tmp.notes", "someone's own file");

    ASSERT_TRUE(Settings::WritePortName("com2"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists("config.ini.tmp.notes"));
    EXPECT_EQ(ReadFileText("config.ini"), "[SYSTEM]\nSerialPort=com2\n");
}

// Root reads any file: this needs an ordinary user (scripts/test.sh runs the suite
// as one).
TEST(Settings, FileThatCannotBeReadIsReportedAndCom1Used)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file; run as an ordinary user";
    ScopedWorkDir dir;
    WriteFileText("config.ini", "[SYSTEM]\nSerialPort=com7\n");
    ::chmod("config.ini", 0);
    LogCapture log;
    EXPECT_TRUE(Settings::Exists());
    EXPECT_EQ(Settings::ReadPortName(), "com1");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "Can't read the settings file '" + Settings::FilePath() + "': Permission denied");
}
