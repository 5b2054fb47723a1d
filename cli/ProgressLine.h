// The upload's progress on stderr. On a terminal it is one line, redrawn in place
// (percentage, records, time left) at most every kRedrawMs; otherwise (a log file, a
// pipe) it is plain lines, one at each tenth of the way, so a log stays short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <wx/string.h>

class ProgressLine
{
public:
    static constexpr std::uint32_t kRedrawMs = 200;

    ProgressLine(std::FILE* stream, bool interactive);

    // done of total records acknowledged.
    void Update(std::size_t done, std::size_t total);
    // Ends the line on a terminal (drawn once more if the last update was skipped), so
    // that the next message starts on its own line.
    void Finish();

    // "Uploading firmware: 42% (1234/4099 records), 0:12 left"; without the time
    // while nothing is acknowledged yet.
    static wxString Text(std::size_t done, std::size_t total, std::uint64_t elapsedMs);

private:
    std::FILE* m_stream;
    bool m_interactive;
    std::uint64_t m_startMs;
    std::uint64_t m_lastDrawMs = 0;
    int m_lastTenth = -1;
    bool m_drawn = false;
    bool m_behind = false; // the last update was not drawn
    std::size_t m_done = 0;
    std::size_t m_total = 0;
};
