// The firmware memory the boot loader fills from the data records of one upload,
// so that a test can compare it with the binary the image was made from.
#pragma once

#include "sim/SRecord.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FirmwareImage
{
public:
    // Larger spans between the lowest and the highest address are not assembled.
    static constexpr std::uint64_t kMaxSpan = 64ull * 1024 * 1024;

    void Clear();
    void Add(const SRecord& record); // data records only
    std::size_t DataRecords() const { return m_records.size(); }

    // The memory from the lowest to the highest address written, gaps as 0xFF.
    // False when the span is too large to assemble.
    bool Assemble(std::vector<std::uint8_t>& bytes, std::uint32_t& lowest) const;

private:
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> m_records;
};
