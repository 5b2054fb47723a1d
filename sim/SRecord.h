// One Motorola S-record as the boot loader checks it: type, byte count, address
// length of its type, hex digits and checksum (the ones' complement of the sum of
// the count, address and data bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SRecord
{
    int type = 0;
    std::uint32_t address = 0;
    std::vector<std::uint8_t> data;

    bool IsHeader() const { return type == 0; }
    bool IsData() const { return type >= 1 && type <= 3; }
    bool IsCount() const { return type == 5 || type == 6; }
    bool IsEnd() const { return type >= 7 && type <= 9; }
};

// The boot loader's answers to a record it refuses.
namespace SRecordError {
constexpr const char* kBadRecord = "Bad record";
constexpr const char* kBadType = "Bad record type";
constexpr const char* kBadCount = "Bad byte count";
constexpr const char* kBadChecksum = "Bad checksum";
} // namespace SRecordError

// Checks one line (trailing spaces and tabs are tolerated); empty when it is a
// valid record, which is then in `record`; otherwise the reason.
std::string CheckSRecord(const std::string& line, SRecord& record);
