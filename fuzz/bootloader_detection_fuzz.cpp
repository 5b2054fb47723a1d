// Boot loader detection fed with any output, in any pieces: the input is split at
// zero bytes (which never reach the stage: the link ends a read's text there), and
// each piece's first byte says how many 10 ms ticks passed before it arrived (low
// seven bits) and whether its text comes 512 times over (high bit), so that short
// inputs reach the length at which the stage starts to cut what it keeps.
// The stage keeps only the latest part of what it gathered; its decisions must be
// those of a stage that keeps everything, and what it keeps must stay bounded.
#include "bootloader/BootloaderDetection.h"
#include "bootloader/BootloaderProtocol.h"

#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The stage as it would be with nothing ever cut.
struct Reference
{
    wxString buffer;
    int state = 0;
    std::uint32_t stageStart = 0;

    BootloaderDetection::Event Feed(const wxString& piece, std::uint32_t now)
    {
        buffer += piece;
        if (state == 0) {
            if (buffer.find(Bootloader::kBanner) != wxString::npos) {
                state = 1;
                stageStart = now;
                buffer.clear();
                return BootloaderDetection::Event::BannerFound;
            }
            if (buffer.find(Bootloader::kWaitingData) != wxString::npos)
                return BootloaderDetection::Event::WaitingForData;
            return BootloaderDetection::Event::None;
        }
        if (buffer.find(Bootloader::kPrompt) != wxString::npos) {
            buffer.clear();
            return BootloaderDetection::Event::PromptReached;
        }
        if (Bootloader::LimitExceeded(stageStart, now, Bootloader::kPromptAfterBannerMs)) {
            buffer.clear();
            state = 0;
        }
        return BootloaderDetection::Event::None;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t now = 0xFFFFF000u; // the tick wraps around during long inputs
    BootloaderDetection detection;
    detection.Start(now);
    Reference reference;
    reference.stageStart = now;

    std::size_t begin = 0;
    while (begin < size) {
        std::size_t end = begin;
        while (end < size && data[end] != 0)
            ++end;
        if (end > begin) {
            now += 10u * (data[begin] & 0x7F);
            wxString piece = Latin1Text(data + begin + 1, end - begin - 1);
            if (data[begin] & 0x80)
                piece = Repeated(piece);
            if (!piece.empty()) { // the procedure feeds only non-empty pieces
                const BootloaderDetection::Event event = detection.Feed(piece, now);
                if (event != reference.Feed(piece, now) || detection.State() != reference.state)
                    std::abort();
                if (detection.Buffer().length() > Bootloader::kGatheredKeepLength + piece.length())
                    std::abort();
                if (!reference.buffer.EndsWith(detection.Buffer()))
                    std::abort();
                if (event == BootloaderDetection::Event::WaitingForData ||
                    event == BootloaderDetection::Event::PromptReached)
                    return 0; // the stage is over
            }
        }
        begin = end + 1;
    }
    return 0;
}
