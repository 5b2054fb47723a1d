// The words and time limits of the terminal's boot loader, as the firmware update
// and the erase of stored downloads use them.
//
// The boot loader speaks plain text over the serial link. After a restart it shows
// its banner for a short moment; a carriage return brings it to its prompt, where it
// takes one command. All limits are in milliseconds of the program's tick and count
// as exceeded only once more than that many have passed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Bootloader {

// From the terminal.
inline constexpr const char* kBanner = "Press ENTER to enter";
inline constexpr const char* kPrompt = ">";
inline constexpr const char* kWaitingData = "Waiting data.";
inline constexpr const char* kDownloadsErased = "All Downloads erased.";
inline constexpr const char* kAcknowledgement = "O";
inline constexpr const char* kFirmwareWritten = "FW written. Starting.";

// To the terminal. The carriage return goes out alone; the commands as lines.
inline constexpr const char* kEnter = "\r";
inline constexpr const char* kFirmwareDownloadCommand = "HEXDWL";
inline constexpr const char* kEraseDownloadsCommand = "ERASE DOWNLOAD";
// Sent as a line after a cancelled upload: the boot loader takes it as a bad record
// and leaves its firmware update mode.
inline constexpr const char* kExitUpdateModeText = "Some dummy data to force exit from firmware update mode\r\n";

// Detection: the prompt must follow the banner within this time (tested when output
// arrives), otherwise the banner is awaited again.
inline constexpr std::uint32_t kPromptAfterBannerMs = 2000;
inline constexpr std::uint32_t kDetectionPollMs = 10;
// Command stage: the completion text must arrive within this time of the command.
inline constexpr std::uint32_t kCommandTimeoutMs = 60000;
inline constexpr std::uint32_t kCommandPollMs = 5;
// Upload: each record's acknowledgement, and the end text after the last record.
inline constexpr std::uint32_t kRecordAckTimeoutMs = 5000;
inline constexpr std::uint32_t kEndTextTimeoutMs = 1000;
// An error reply is shown by its last this many characters.
inline constexpr std::size_t kReplyTailLength = 100;

// Progress dialog positions. The update's maximum leaves room for 100 record steps
// after the first five; neither maximum is ever reached, so the dialog never ends
// on its own.
inline constexpr int kUpdateProgressMaximum = 105;
inline constexpr int kEraseProgressMaximum = 5;
inline constexpr int kPositionDeviceFound = 1;
inline constexpr int kPositionPromptReached = 2;
inline constexpr int kPositionCommandDone = 3;
inline constexpr int kPositionUploadStart = 5;

// True when more than limitMs have passed from start to now (32-bit tick counts;
// the unsigned difference keeps the counter's wrap-around harmless).
inline bool LimitExceeded(std::uint32_t start, std::uint32_t now, std::uint32_t limitMs)
{
    return static_cast<std::uint32_t>(now - start) > limitMs;
}

} // namespace Bootloader
