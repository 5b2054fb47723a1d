// How a boot loader stage reports while it drives the port: the position to show
// (with a new message, or an empty one to keep the message shown), which also asks
// whether to go on, and the terminal output to show. The answer to an update with
// a message is not looked at; a cancel is noticed at the next update without one.
// Either callback may be empty.
#pragma once

#include <wx/string.h>

#include <functional>

struct BootloaderStageCallbacks
{
    // False: the user cancelled.
    std::function<bool(int position, const wxString& message)> progress;
    std::function<void(const wxString& text)> log;

    bool Progress(int position) const { return !progress || progress(position, wxString()); }
    void Progress(int position, const wxString& message) const
    {
        if (progress)
            progress(position, message);
    }
    void Log(const wxString& text) const
    {
        if (log && !text.empty())
            log(text);
    }
};
