// The firmware image file, whatever a technician picks: any bytes, any encoding.
// An accepted image must hold only records that begin with "S" and a type digit,
// then pairs of hexadecimal digits whose first pair counts the pairs after it and
// whose pairs add up to 0xFF (modulo 256), with their file lines in increasing order.
#include "bootloader/FirmwareImage.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool IsSRecord(const wxString& record)
{
    const std::string text = record.ToStdString(wxConvISO8859_1);
    if (text.size() < 4 || text.size() % 2 != 0 || text[0] != 'S' || !std::isdigit(static_cast<unsigned char>(text[1])))
        return false;
    unsigned sum = 0;
    for (std::size_t i = 2; i < text.size(); i += 2) {
        const std::string pair = text.substr(i, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        sum += static_cast<unsigned>(std::stoul(pair, nullptr, 16));
    }
    const unsigned count = static_cast<unsigned>(std::stoul(text.substr(2, 2), nullptr, 16));
    return count == (text.size() - 4) / 2 && sum % 256 == 0xFF;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FirmwareImage image;
    const FirmwareImage::Check check =
        FirmwareImage::Parse(std::string(reinterpret_cast<const char*>(data), size), image);
    if (!check.Ok()) {
        if (image.Count() != 0)
            std::abort();
        return 0;
    }
    if (image.Count() == 0)
        std::abort();
    unsigned previousLine = 0;
    for (std::size_t i = 0; i < image.Count(); ++i) {
        const wxString& record = image.Records()[i];
        for (wxUniChar c : record)
            if (c.GetValue() > 0x7F) // before the conversion below, which would drop it
                std::abort();
        if (!IsSRecord(record) || image.LineOf(i) <= previousLine)
            std::abort();
        previousLine = image.LineOf(i);
    }
    return 0;
}
