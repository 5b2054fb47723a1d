/*
 * Builds the progress text from records done, the total and elapsed time, and limits how often it
 * is drawn. On a terminal, Update redraws one line at most every kRedrawMs and marks a skipped
 * update so that Finish can draw the last state. Elsewhere it prints a line only when the
 * completed tenth changes.
 */
#include "cli/ProgressLine.h"

#include "cli/Output.h"

#include <wx/intl.h>

#include <chrono>

namespace {

std::uint64_t NowMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

ProgressLine::ProgressLine(std::FILE* stream, bool interactive)
    : m_stream(stream), m_interactive(interactive), m_startMs(NowMs())
{
}

wxString ProgressLine::Text(std::size_t done, std::size_t total, std::uint64_t elapsedMs)
{
    // An empty total counts as 100 percent, which avoids dividing by zero.
    const unsigned percent = total == 0 ? 100 : static_cast<unsigned>(100 * static_cast<std::uint64_t>(done) / total);
    if (done == 0)
        return wxString::Format(_("Uploading firmware: %u%% (%zu/%zu records)"), percent, done, total);
    // The time left projects the average so far and rounds up to whole seconds. Example: 1234 of
    // 4099 records after 5000 ms gives 5000*2865/1234 = 11608 ms, which becomes 12 s and is shown
    // as 0:12.
    const std::uint64_t leftSeconds = (elapsedMs * (total - done) / done + 999) / 1000;
    const wxString left = wxString::Format("%llu:%02llu", static_cast<unsigned long long>(leftSeconds / 60),
                                           static_cast<unsigned long long>(leftSeconds % 60));
    return wxString::Format(_("Uploading firmware: %u%% (%zu/%zu records), %s left"), percent, done, total, left);
}

void ProgressLine::Update(std::size_t done, std::size_t total)
{
    const std::uint64_t now = NowMs();
    m_done = done;
    m_total = total;
    if (m_interactive) {
        // The first update and the final one (done equal to total) are always drawn, however
        // little time has passed.
        m_behind = m_drawn && done < total && now - m_lastDrawMs < kRedrawMs;
        if (m_behind)
            return;
        // Clear to the end of the line: the new text may be shorter than the old.
        Output::Write(m_stream, "\r" + Text(done, total, now - m_startMs) + "\x1b[K");
    } else {
        // Example: 205 of 4099 gives tenth 0, which differs from the initial -1, so the 0% line is
        // printed once.
        const int tenth = total == 0 ? 10 : static_cast<int>(10 * static_cast<std::uint64_t>(done) / total);
        if (tenth == m_lastTenth)
            return;
        m_lastTenth = tenth;
        Output::Write(m_stream, Text(done, total, now - m_startMs) + "\n");
    }
    m_lastDrawMs = now;
    m_drawn = true;
}

void ProgressLine::Finish()
{
    if (m_interactive && m_behind)
        Output::Write(m_stream, "\r" + Text(m_done, m_total, NowMs() - m_startMs) + "\x1b[K");
    if (m_interactive && m_drawn)
        Output::Write(m_stream, "\n");
    m_behind = false;
    m_drawn = false;
}
