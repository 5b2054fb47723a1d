// The upload against a terminal that never stops sending, over a real pseudo-terminal:
// the upload still ends (the flood refuses the first record, or fills the end wait
// until its limit), and what it keeps of the flood stays bounded.
#include "bootloader/BootloaderProtocol.h"
#include "bootloader/FirmwareUpload.h"
#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include "tests/support/ClockRate.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(FirmwareUploadFloodTest, EndlessOutputEndsTheUploadWithBoundedReplies)
{
    const struct
    {
        const char* name;
        std::vector<wxString> records;
        FirmwareUpload::Outcome outcome;
    } cases[] = {
        // The first record meets the flood as its reply.
        {"two records", {"S00600004844521B", "S9030000FC"}, FirmwareUpload::Outcome::RecordRefused},
        // One record goes straight to the end wait, which the flood fills.
        {"one record", {"S9030000FC"}, FirmwareUpload::Outcome::EndTextMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        Pty pty;
        LinkPort(3, pty.SlavePath());
        SerialComm serial;
        serial.SetPortName("com3");
        ASSERT_TRUE(serial.Connect());

        std::atomic<bool> stop{false};
        std::thread flood([&] {
            const std::string chunk(4096, '#');
            // Non-blocking: once the upload stops reading, a full line must not keep
            // this writer (and the join below) waiting for ever.
            ::fcntl(pty.MasterFd(), F_SETFL, ::fcntl(pty.MasterFd(), F_GETFL) | O_NONBLOCK);
            while (!stop) {
                pollfd pfd{pty.MasterFd(), POLLOUT, 0};
                if (::poll(&pfd, 1, 10) == 1 && (pfd.revents & POLLOUT))
                    (void)!::write(pty.MasterFd(), chunk.data(), chunk.size());
            }
        });
        FirmwareUpload upload(serial, c.records);
        FirmwareUpload::Outcome outcome;
        {
            ScopedClockRate fast(20); // the end wait's 1000 ms
            outcome = upload.Run({});
        }
        stop = true;
        flood.join();

        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(upload.RecordsSent(), 1u);
        EXPECT_FALSE(upload.Reply().empty());
        EXPECT_EQ(upload.Reply().find_first_not_of('#'), wxString::npos);
        EXPECT_LE(upload.Reply().length(), Bootloader::kGatheredKeepLength + SerialComm::kMaxReadPerCall);
        serial.Disconnect();
    }
}
