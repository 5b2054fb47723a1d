// A reply to one image record, any bytes: it is kept by its last 100 characters at
// most, which end the reply, and it acknowledges the record exactly when the whole
// reply is "O".
#include "bootloader/BootloaderProtocol.h"
#include "bootloader/FirmwareUpload.h"

#include "fuzz/FuzzInput.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const wxString reply = Latin1Text(data, size);
    const wxString kept = FirmwareUpload::ReplyTail(reply);
    if (kept.length() > Bootloader::kReplyTailLength)
        std::abort();
    if (kept.length() != std::min(reply.length(), Bootloader::kReplyTailLength) || !reply.EndsWith(kept))
        std::abort();
    const bool exactlyO = size == 1 && data[0] == 'O';
    if (FirmwareUpload::Acknowledges(kept) != exactlyO)
        std::abort();
    return 0;
}
