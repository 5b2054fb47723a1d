// The detection step fed with arbitrary pieces, against a plain model that keeps
// the whole collected text and searches all of it on every look. The detector keeps
// only what its decisions need; they must be the same: the action, the state, the
// module flag, what the log shows, and the error text (up to its kept length).
//
// Input: the texts of the looks, separated by zero bytes; looks are 10 ms apart, and
// each byte 0x01 in a text (taken out of it) adds 5 s.
#include "terminal/ConsoleProtocol.h"
#include "terminal/TerminalDetector.h"

#include <cstdlib>
#include <optional>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

bool Contains(const wxString& text, const char* word)
{
    return text.find(word) != wxString::npos;
}

// The detection rules on the whole collected text.
struct Model
{
    wxString received;
    int state = 0;
    std::uint32_t waitStart = 0;

    struct Look
    {
        TerminalDetector::Action action = TerminalDetector::Action::None;
        wxString shown; // the log after this look
        std::optional<bool> moduleTerminal;
    };

    Look Feed(const wxString& text, std::uint32_t now)
    {
        using namespace ConsoleProtocol;
        Look look;
        received += text;
        look.shown = received;
        if (!received.empty())
            look.moduleTerminal = Contains(received, kModuleBanner) || Contains(received, kModuleBannerV);
        if (state == 0) {
            if (Contains(received, kSpaceRequest)) {
                state = 1;
                waitStart = now;
                look.action = TerminalDetector::Action::SendSpace;
                received.clear();
            } else if (Contains(received, ">")) {
                state = 1;
                waitStart = now;
            }
        } else if (Contains(received, ">")) {
            look.action = TerminalDetector::Action::PromptReached;
        } else if (static_cast<std::uint32_t>(now - waitStart) > kPromptFallbackMs) {
            state = 0;
            received.clear();
        }
        return look;
    }

    std::optional<wxString> ErrorText() const
    {
        const size_t mark = received.find(ConsoleProtocol::kErrorMark);
        if (mark == wxString::npos)
            return DetectionErrorText(received);
        // The detector keeps this much after the mark; the rest of the text still
        // counts for "SPACE".
        const wxString kept = received.substr(mark, TerminalDetector::kMaxErrorTextChars);
        if (Contains(received, ConsoleProtocol::kSpaceRequest))
            return std::nullopt;
        return DetectionErrorText(kept);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t now = 0xFFFF0000u; // the tick wraps round during long inputs
    TerminalDetector detector(now);
    Model model;
    model.waitStart = now;
    wxString log = "earlier session";
    for (std::size_t start = 0; start <= size;) {
        std::size_t end = start;
        wxString text;
        now += 10;
        for (; end < size && data[end] != 0; ++end) {
            if (data[end] == 1)
                now += 5000;
            else
                text += wxUniChar(static_cast<unsigned int>(data[end]));
        }
        const TerminalDetector::Step step = detector.Feed(text, now);
        const Model::Look look = model.Feed(text, now);
        if (step.log == TerminalDetector::LogUpdate::Replace)
            log = step.logText;
        else if (step.log == TerminalDetector::LogUpdate::Append)
            log += step.logText;
        Check(step.action == look.action);
        Check(detector.State() == model.state);
        Check(step.moduleTerminal == look.moduleTerminal);
        Check(log == look.shown);
        Check(detector.ErrorText() == model.ErrorText());
        if (step.action == TerminalDetector::Action::PromptReached)
            break;
        start = end + 1;
    }
    return 0;
}
