// The whole chain a VIEW reply goes through: collected read by read (a zero byte in
// the input ends one read; the first byte picks the version the window knew before),
// split into lines, parsed, judged by the version's rule set, masked for the log.
#include "terminal/ConsoleExchange.h"
#include "terminal/LogMask.h"
#include "terminal/ParameterTable.h"
#include "terminal/ReplyLines.h"
#include "terminal/RuleSets.h"

#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

bool IsKnownVersion(const wxString& v)
{
    return v == "1" || v == "2" || v == "3" || v == "4";
}

bool ChoiceInRange(int index, unsigned long entries)
{
    return index == kNoChoice || (index >= 0 && static_cast<unsigned long>(index) < entries);
}

// The prompt ends the whole text: its first character, or one right after a line end.
bool EndsWithPrompt(const wxString& whole)
{
    const size_t n = whole.length();
    return n > 0 && whole[n - 1] == '>' && (n == 1 || whole[n - 2] == '\r' || whole[n - 2] == '\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const wxString kVersionsBefore[] = {"0", "1", "2", "3", "4", "", "10"};
    const wxString versionBefore = kVersionsBefore[data[0] % 7];
    ++data;
    --size;

    // Collected as the exchange does it, one read per piece.
    ConsoleAnswer answer;
    wxString whole;
    bool first = true;
    for (std::size_t start = 0; start <= size;) {
        std::size_t end = start;
        while (end < size && data[end] != 0)
            ++end;
        const wxString piece = Latin1Text(data + start, end - start);
        if (!first)
            answer.SettleLineEnds();
        first = false;
        answer.Append(piece);
        whole += piece;
        Check(answer.EndsWithPrompt() == EndsWithPrompt(whole));
        start = end + 1;
    }
    const wxString reply = answer.Text();
    // Nothing but line ends changes while the answer is within its limit, and the
    // lines stay the same; past the limit only whole lines at its front go.
    const std::vector<wxString> wholeLines = SplitReplyLines(whole);
    const std::vector<wxString> lines = SplitReplyLines(reply);
    if (whole.length() <= ConsoleAnswer::kMaxAnswerChars) {
        Check(lines == wholeLines);
    } else {
        Check(lines.size() <= wholeLines.size());
        Check(std::equal(lines.begin(), lines.end(), wholeLines.end() - static_cast<long>(lines.size())));
    }
    Check(reply.length() <= whole.length());

    for (const wxString& line : lines)
        Check(!line.empty() && line.find_first_of("\r\n") == wxString::npos);

    const ViewReply parsed = ParseViewReply(reply);
    const ParameterValues& v = parsed.values;
    Check(v.parameterCount >= 0 && static_cast<std::size_t>(v.parameterCount) <= lines.size());
    Check(parsed.networks.size() <= static_cast<std::size_t>(v.parameterCount));
    Check(parsed.networks.empty() || parsed.isWifiTerminal);
    Check(parsed.isModuleTerminal == HasModuleBanner(reply));
    for (const WifiNetwork& network : parsed.networks) {
        Check(network.type == kWifiTypeWpa || network.type == kWifiTypeWep);
        Check(network.type == kWifiTypeWep || network.key.empty());
    }

    const wxString version = parsed.version ? *parsed.version : versionBefore;
    const ReplyVerdict verdict = JudgeReply(parsed, version);
    Check((verdict.kind == ReplyVerdictKind::TooOld) == !IsKnownVersion(version));
    if (verdict.kind == ReplyVerdictKind::WifiCount)
        Check((version == "1" || version == "4") && parsed.isWifiTerminal &&
              verdict.mismatch.counted == v.parameterCount &&
              verdict.mismatch.expected != static_cast<unsigned long long>(v.parameterCount));
    if (verdict.kind == ReplyVerdictKind::Accept) {
        const ShownValues& shown = verdict.shown;
        Check(shown.page >= kGprsPage && shown.page <= kModulePage);
        Check(!shown.gprsTextLimit || *shown.gprsTextLimit == 11 || *shown.gprsTextLimit == 50);
        if (shown.choices) {
            Check(ChoiceInRange(shown.choices->downloadType, kDownloadTypeEntries));
            Check(ChoiceInRange(shown.choices->canSpeed, kCanSpeedEntries));
            Check(ChoiceInRange(shown.choices->uartBaud, kUartBaudEntries));
        }
        Check(!shown.roaming || (shown.roaming->enabled == parsed.hasRoaming &&
                                 shown.roaming->ticked == (v.roaming == kTickedValue)));
    }

    const wxString shown = MaskSecrets(reply);
    Check(SplitReplyLines(shown).size() == lines.size());
    return 0;
}
