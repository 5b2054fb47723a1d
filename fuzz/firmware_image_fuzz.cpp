// The firmware image file, whatever a technician picks: any bytes, any encoding.
// An accepted image must hold only records that begin with "S", carry no line end
// and can go on the wire, with their file lines in increasing order.
#include "bootloader/FirmwareImage.h"

#include <cstdint>
#include <cstdlib>
#include <string>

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
        if (record.empty() || record[0] != 'S' || image.LineOf(i) <= previousLine)
            std::abort();
        for (wxUniChar c : record)
            if (c == '\r' || c == '\n' || c.GetValue() > 0xFF)
                std::abort();
        previousLine = image.LineOf(i);
    }
    return 0;
}
