#include "terminal/RuleSets.h"

#include <climits>

namespace {

int ChoiceIndex(unsigned long value, unsigned long entries)
{
    return value < entries ? static_cast<int>(value) : kNoChoice;
}

// Whether count equals value + extra, without the sum wrapping round.
bool CountIs(int count, unsigned long value, unsigned long extra)
{
    return count >= 0 && static_cast<unsigned long>(count) >= extra &&
           value == static_cast<unsigned long>(count) - extra;
}

void SetPanels(ReplyVerdict& verdict, bool gprs, bool wifi, bool module)
{
    verdict.setsPanels = true;
    verdict.gprsPanel = gprs;
    verdict.wifiPanel = wifi;
    verdict.modulePanel = module;
}

void SetRoaming(ReplyVerdict& verdict, const ViewReply& reply)
{
    verdict.applyRoaming = true;
    verdict.roamingTicked = reply.values.roaming == kTickedValue;
}

void SetUseOpen(ReplyVerdict& verdict, const ViewReply& reply)
{
    verdict.applyUseOpen = true;
    verdict.useOpenTicked = reply.values.useOpen == kTickedValue;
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
            verdict.expectedCount = v.wifiCount > ULLONG_MAX - 5 ? ULLONG_MAX : v.wifiCount + 5ull;
            verdict.parameterCount = v.parameterCount;
            return verdict;
        }
        verdict.kind = ReplyVerdictKind::Accept;
        verdict.fillServer = true;
        SetUseOpen(verdict, reply);
        verdict.page = kWifiPage;
        return verdict;
    }
    SetPanels(verdict, true, false, false);
    const int expected = v.roaming.empty() ? 7 : (version == "4" ? 11 : 8);
    if (expected != v.parameterCount) {
        verdict.kind = ReplyVerdictKind::TooMany;
        return verdict;
    }
    verdict.kind = ReplyVerdictKind::Accept;
    verdict.page = kGprsPage;
    verdict.fillGprs = true;
    verdict.fillServer = true;
    verdict.textLimit = 11;
    SetRoaming(verdict, reply);
    return verdict;
}

// Version "2": GPRS terminals only.
ReplyVerdict RuleSetB(const ViewReply& reply)
{
    const ParameterValues& v = reply.values;
    ReplyVerdict verdict;
    SetPanels(verdict, true, false, false);
    const int expected = v.roaming.empty() ? 7 : 8;
    if (expected != v.parameterCount) {
        verdict.kind = ReplyVerdictKind::TooMany;
        return verdict;
    }
    verdict.kind = ReplyVerdictKind::Accept;
    verdict.page = kGprsPage;
    verdict.fillGprs = true;
    verdict.textLimit = 50;
    verdict.fillServer = true;
    SetRoaming(verdict, reply);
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
    const bool accepted = (reply.isModuleTerminal && count == 6) || count == (v.roaming.empty() ? 10 : 11) ||
                          (reply.isWifiTerminal && CountIs(count, v.wifiCount, 8));
    if (!accepted) {
        verdict.kind = ReplyVerdictKind::TooMany;
        return verdict;
    }
    verdict.kind = ReplyVerdictKind::Accept;
    if (!reply.isWifiTerminal) {
        verdict.fillGprs = true;
        verdict.textLimit = 50;
    }
    verdict.fillServer = true;
    verdict.applyChoices = true;
    verdict.canSpeed = ChoiceIndex(v.canBaudRate, kCanSpeedEntries);
    verdict.downloadType = ChoiceIndex(v.frontDownload, kDownloadTypeEntries);
    verdict.uartBaud = ChoiceIndex(v.uartBaudRate, kUartBaudEntries);
    verdict.canSpeedEnabled = v.frontDownload == 0;
    if (reply.isWifiTerminal) {
        SetUseOpen(verdict, reply);
        verdict.enableWifiPanel = true;
    } else {
        SetRoaming(verdict, reply);
    }
    verdict.page = reply.isModuleTerminal ? kModulePage : reply.isWifiTerminal ? kWifiPage : kGprsPage;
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
    return ReplyVerdict{}; // too old
}
