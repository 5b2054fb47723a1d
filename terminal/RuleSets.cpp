/*
 * Maps a parsed VIEW reply and the version in force to a verdict the window acts on. JudgeReply
 * picks a rule set by the exact version text. Each rule set sets the panel states first, then
 * compares the count of known-name lines with what its terminal kind allows, and fills in the
 * values to show only when they agree. Choice numbers outside their list become kNoChoice.
 */
#include "terminal/RuleSets.h"

#include <climits>

namespace {

// A CANBAUDRATE of 3 against 3 entries gives kNoChoice, since the valid indexes are 0 to 2.
int ChoiceIndex(unsigned long value, unsigned long entries)
{
    return value < entries ? static_cast<int>(value) : kNoChoice;
}

// Whether count equals value + extra, without the sum wrapping round.
bool CountIs(int count, unsigned long value, unsigned long extra)
{
    // Subtracting instead of adding avoids wraparound: a count of 7 with extra 5 matches a value
    // of 2, while a negative count or one below extra never matches.
    return count >= 0 && static_cast<unsigned long>(count) >= extra &&
           value == static_cast<unsigned long>(count) - extra;
}

void SetPanels(ReplyVerdict& verdict, bool gprs, bool wifi, bool module)
{
    verdict.panels = PanelStates{gprs, wifi, module};
}

// Enabled when the reply had a ROAMING line, and then ticked by its value.
CheckState Roaming(const ViewReply& reply)
{
    return {reply.hasRoaming, reply.values.roaming == kTickedValue};
}

bool UseOpenTicked(const ViewReply& reply)
{
    return reply.values.useOpen == kTickedValue;
}

ReplyVerdict TooMany(ReplyVerdict verdict)
{
    verdict.kind = ReplyVerdictKind::TooMany;
    return verdict;
}

// Versions "1" and "4".
ReplyVerdict RuleSetA(const ViewReply& reply, const wxString& version)
{
    const ParameterValues& v = reply.values;
    ReplyVerdict verdict;
    if (reply.isWifiTerminal) {
        SetPanels(verdict, false, true, false);
        if (!CountIs(v.parameterCount, v.wifiCount, 5)) {
            verdict.kind = ReplyVerdictKind::WifiCount;
            // The expected number shown saturates at ULLONG_MAX rather than wrapping when WIFI
            // COUNT is near the top.
            verdict.mismatch.expected = v.wifiCount > ULLONG_MAX - 5 ? ULLONG_MAX : v.wifiCount + 5ull;
            verdict.mismatch.counted = v.parameterCount;
            return verdict;
        }
        verdict.kind = ReplyVerdictKind::Accept;
        verdict.shown.useOpenTicked = UseOpenTicked(reply);
        verdict.shown.page = kWifiPage;
        return verdict;
    }
    SetPanels(verdict, true, false, false);
    // With an empty ROAMING value seven lines are expected; otherwise version "4" expects eleven
    // and version "1" eight.
    const int expected = v.roaming.empty() ? 7 : (version == "4" ? 11 : 8);
    if (expected != v.parameterCount)
        return TooMany(verdict);
    verdict.kind = ReplyVerdictKind::Accept;
    verdict.shown.page = kGprsPage;
    verdict.shown.gprsTextLimit = 11;
    verdict.shown.roaming = Roaming(reply);
    return verdict;
}

// Version "2": GPRS terminals only.
ReplyVerdict RuleSetB(const ViewReply& reply)
{
    const ParameterValues& v = reply.values;
    ReplyVerdict verdict;
    SetPanels(verdict, true, false, false);
    const int expected = v.roaming.empty() ? 7 : 8;
    if (expected != v.parameterCount)
        return TooMany(verdict);
    verdict.kind = ReplyVerdictKind::Accept;
    verdict.shown.page = kGprsPage;
    verdict.shown.gprsTextLimit = 50;
    verdict.shown.roaming = Roaming(reply);
    return verdict;
}

// Version "3": with the download type, CAN C speed and module UART settings.
ReplyVerdict RuleSetC(const ViewReply& reply)
{
    const ParameterValues& v = reply.values;
    const int count = v.parameterCount;
    ReplyVerdict verdict;
    if (reply.isModuleTerminal) {
        SetPanels(verdict, false, false, true);
        verdict.pageBeforeCheck = kModulePage;
    } else {
        SetPanels(verdict, true, false, false);
    }
    // Any of three forms is accepted: a module terminal with six lines, ten or eleven lines
    // depending on ROAMING, or a WiFi terminal with WIFI COUNT plus eight.
    const bool accepted = (reply.isModuleTerminal && count == 6) || count == (v.roaming.empty() ? 10 : 11) ||
                          (reply.isWifiTerminal && CountIs(count, v.wifiCount, 8));
    if (!accepted)
        return TooMany(verdict);
    verdict.kind = ReplyVerdictKind::Accept;
    ShownValues& shown = verdict.shown;
    if (!reply.isWifiTerminal)
        shown.gprsTextLimit = 50;
    // The CAN C speed stays editable only when the download type is 0, the first entry.
    shown.choices = ChoiceSelections{ChoiceIndex(v.frontDownload, kDownloadTypeEntries),
                                     ChoiceIndex(v.canBaudRate, kCanSpeedEntries),
                                     ChoiceIndex(v.uartBaudRate, kUartBaudEntries), v.frontDownload == 0};
    if (reply.isWifiTerminal) {
        shown.useOpenTicked = UseOpenTicked(reply);
        shown.enableWifiPanel = true;
    } else {
        shown.roaming = Roaming(reply);
    }
    // A module banner wins over WiFi lines when choosing the page.
    shown.page = reply.isModuleTerminal ? kModulePage : reply.isWifiTerminal ? kWifiPage : kGprsPage;
    return verdict;
}

} // namespace

ReplyVerdict JudgeReply(const ViewReply& reply, const wxString& terminalVersion)
{
    if (terminalVersion == "1" || terminalVersion == "4")
        return RuleSetA(reply, terminalVersion);
    if (terminalVersion == "2")
        return RuleSetB(reply);
    if (terminalVersion == "3")
        return RuleSetC(reply);
    // An unknown version gets the default verdict: TooOld, with no panels and no page.
    return ReplyVerdict{}; // too old
}
