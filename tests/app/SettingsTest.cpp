#include "app/Settings.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <sys/resource.h>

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
