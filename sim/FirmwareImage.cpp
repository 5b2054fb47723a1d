/*
 * Keeps the address and bytes of each data record of one upload, in order, and lays them out as
 * one memory block on request.
 */
#include "sim/FirmwareImage.h"

#include <algorithm>

void FirmwareImage::Clear()
{
    m_records.clear();
}

void FirmwareImage::Add(const SRecord& record)
{
    if (record.IsData())
        m_records.emplace_back(record.address, record.data);
}

bool FirmwareImage::Assemble(std::vector<std::uint8_t>& bytes, std::uint32_t& lowest) const
{
    bytes.clear();
    lowest = 0;
    std::uint64_t low = UINT64_MAX, high = 0;
    for (const auto& [address, data] : m_records) {
        if (data.empty())
            continue;
        low = std::min<std::uint64_t>(low, address);
        high = std::max<std::uint64_t>(high, std::uint64_t(address) + data.size());
    }
    if (low == UINT64_MAX)
        return true;
    if (high - low > kMaxSpan)
        return false;
    lowest = static_cast<std::uint32_t>(low);
    // Records at 0x100 (4 bytes) and 0x108 (2 bytes) give 10 bytes from 0x100, with 0x104 to 0x107
    // left as 0xFF; where records overlap, the later one wins.
    bytes.assign(static_cast<size_t>(high - low), 0xFF);
    for (const auto& [address, data] : m_records)
        std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(address - low));
    return true;
}
