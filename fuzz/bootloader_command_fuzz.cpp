// The boot loader command stage fed with any output, in any pieces (split at zero
// bytes, which never reach the stage). The first byte picks the command; a piece
// whose first byte has its high bit set comes 512 times over, so that short inputs
// reach the length at which the stage starts to cut what it keeps. The first
// piece loses every echo of the command word; later ones are kept as they come. The
// stage keeps only the latest part of the text; whether it is complete must be
// decided as on the whole text, and what it keeps must stay bounded.
#include "bootloader/BootloaderCommand.h"
#include "bootloader/BootloaderProtocol.h"

#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool erase = data[0] & 1;
    const wxString word = erase ? Bootloader::kEraseDownloadsCommand : Bootloader::kFirmwareDownloadCommand;
    const wxString completion = erase ? Bootloader::kDownloadsErased : Bootloader::kWaitingData;
    BootloaderCommand command(word, completion);
    wxString whole; // what a stage that keeps everything would hold

    bool first = true;
    std::size_t begin = 1;
    while (begin <= size) {
        std::size_t end = begin;
        while (end < size && data[end] != 0)
            ++end;
        wxString piece = Latin1Text(data + begin, end - begin);
        if (end > begin && (data[begin] & 0x80))
            piece = Repeated(piece);
        if (first) {
            command.TakeFirstPiece(piece);
            whole = piece;
            whole.Replace(word, wxEmptyString);
            first = false;
        } else {
            command.Append(piece);
            whole += piece;
        }
        if (command.IsComplete() != (whole.find(completion) != wxString::npos))
            std::abort();
        if (command.Buffer().length() > Bootloader::kGatheredKeepLength + piece.length())
            std::abort();
        if (!whole.EndsWith(command.Buffer()))
            std::abort();
        if (command.IsComplete())
            return 0; // the stage is over
        begin = end + 1;
    }
    return 0;
}
