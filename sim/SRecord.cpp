/*
 * Validates one S-record line in the order the boot loader reports faults: shape and type digit,
 * an even number of hex digits, the byte count, then the checksum; only then is the record filled.
 */
#include "sim/SRecord.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Bytes of the address field for each record type; 0 for the reserved type 4.
int AddressLength(int type)
{
    static const int kLengths[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
    return kLengths[type];
}

} // namespace

std::string CheckSRecord(const std::string& line, SRecord& record)
{
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    // At least four characters guarantee one byte after the type, so bytes[0] below exists, and
    // the digit check keeps the type inside the ten-entry table.
    if (end < 4 || line[0] != 'S' || line[1] < '0' || line[1] > '9')
        return SRecordError::kBadRecord;
    const int type = line[1] - '0';
    if (type == 4)
        return SRecordError::kBadType;
    if ((end - 2) % 2 != 0)
        return SRecordError::kBadRecord;
    std::vector<std::uint8_t> bytes;
    bytes.reserve((end - 2) / 2);
    for (size_t i = 2; i < end; i += 2) {
        const int hi = HexDigit(line[i]);
        const int lo = HexDigit(line[i + 1]);
        if (hi < 0 || lo < 0)
            return SRecordError::kBadRecord;
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    const size_t count = bytes[0];
    const int addressLength = AddressLength(type);
    // The count covers every byte after itself and must leave room for the address and the
    // checksum byte.
    if (count != bytes.size() - 1 || count < static_cast<size_t>(addressLength) + 1)
        return SRecordError::kBadCount;
    // Example: S9030000FC sums 03+00+00 to 3, whose ones' complement 0xFC matches the last byte.
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        sum += bytes[i];
    if (static_cast<std::uint8_t>(~sum & 0xFF) != bytes.back())
        return SRecordError::kBadChecksum;

    record.type = type;
    record.address = 0;
    for (int i = 0; i < addressLength; ++i)
        record.address = (record.address << 8) | bytes[1 + i];
    record.data.assign(bytes.begin() + 1 + addressLength, bytes.end() - 1);
    return {};
}
