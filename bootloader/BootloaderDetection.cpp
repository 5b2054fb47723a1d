/*
 * Matches the gathered output against the boot loader's markers, moving from the banner wait to
 * the prompt wait and back.
 */
#include "bootloader/BootloaderDetection.h"

#include "bootloader/BootloaderProtocol.h"

void BootloaderDetection::Start(std::uint32_t now)
{
    m_buffer.clear();
    m_state = 0;
    m_stageStart = now;
}

BootloaderDetection::Event BootloaderDetection::Feed(const wxString& piece, std::uint32_t now)
{
    m_buffer += piece;
    if (m_state == 0) {
        // The banner is looked for first: a text holding both counts as the banner.
        if (m_buffer.find(Bootloader::kBanner) != wxString::npos) {
            m_state = 1;
            m_stageStart = now;
            m_buffer.clear();
            return Event::BannerFound;
        }
        if (m_buffer.find(Bootloader::kWaitingData) != wxString::npos)
            return Event::WaitingForData;
        return Event::None;
    }
    // The prompt is tested before the limit, so it still counts late: after a banner at tick 1000,
    // '>' arriving at 3500 reaches the prompt, while other text then (2500 > 2000) restarts the
    // banner wait.
    if (m_buffer.find(Bootloader::kPrompt) != wxString::npos) {
        m_buffer.clear();
        return Event::PromptReached;
    }
    if (Bootloader::LimitExceeded(m_stageStart, now, Bootloader::kPromptAfterBannerMs)) {
        m_buffer.clear();
        m_state = 0;
    }
    return Event::None;
}
