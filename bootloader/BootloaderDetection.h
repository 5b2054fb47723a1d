// Catching the boot loader after a restart: the detection stage, fed with what the
// terminal sends.
//
// State 0 waits for the banner; the caller then sends the carriage return and the
// stage, in state 1, waits for the prompt. A prompt that does not come within the
// limit after the banner (tested when output arrives) sends the stage back to state
// 0. "Waiting data." seen before the banner means the boot loader is still waiting
// for an image from an earlier update. The state is also the progress position the
// caller shows. Markers are matched case-sensitively anywhere in the gathered text;
// in state 0 that text keeps growing until a marker is found, so a banner split
// across reads is still found.
#pragma once

#include <wx/string.h>

#include <cstdint>

class BootloaderDetection
{
public:
    enum class Event
    {
        None,           // nothing decided yet: keep reading
        BannerFound,    // send the carriage return now; the stage waits for the prompt
        WaitingForData, // the stage ends: the boot loader already waits for an image
        PromptReached,  // the stage ends: the boot loader takes a command
    };

    // Starts the stage at tick `now`: state 0, nothing gathered.
    void Start(std::uint32_t now);
    // Takes one non-empty piece of output read at tick `now`.
    Event Feed(const wxString& piece, std::uint32_t now);

    int State() const { return m_state; }
    // What has been gathered since the text was last cleared.
    const wxString& Buffer() const { return m_buffer; }

private:
    wxString m_buffer;
    int m_state = 0;
    std::uint32_t m_stageStart = 0;
};
