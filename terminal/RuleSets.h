// Judging a VIEW reply by the rule set of the terminal's parameter version, and what
// the window does with it.
//
// Versions "1" and "4" follow rule set A, "2" rule set B, "3" rule set C; any other
// version (also an empty one) is newer than this program knows. Each rule set gives
// the notebook pages their enabled state before it checks the parameter count, so a
// rejected reply still leaves them that way; everything else is done only for an
// accepted reply.
#pragma once

#include "terminal/ParameterTable.h"

#include <wx/string.h>

#include <optional>

enum class ReplyVerdictKind
{
    Accept,
    TooOld,    // version not "1" to "4": "The application is too old for this device! ..."
    TooMany,   // count mismatch: "Too many parameters for version %s."
    WifiCount, // count mismatch of a WiFi terminal under rule set A: "Bad parametercount(%d/%d) for wifi"
};

// Notebook pages, in the order the window adds them.
enum NotebookPage
{
    kNoPage = -1,
    kGprsPage = 0,
    kWifiPage = 1,
    kModulePage = 2,
};

// Selection given to a choice for a number it has no entry for: none. Such a choice
// shows nothing and its parameter is left out of a write, so the terminal keeps the
// value it has and nothing is sent that the technician did not see or choose.
constexpr int kNoChoice = -1;

// The enabled state of the three notebook pages.
struct PanelStates
{
    bool gprs = false;
    bool wifi = false;
    bool module = false;
};

// A check box the reply sets: disabled (its tick left as it is), or enabled and ticked or not.
struct CheckState
{
    bool enabled = false;
    bool ticked = false;
};

// The three choices of the device settings (kNoChoice: no entry for the number).
struct ChoiceSelections
{
    int downloadType = kNoChoice;
    int canSpeed = kNoChoice;
    int uartBaud = kNoChoice;
    bool canSpeedEnabled = false;
};

// What an accepted reply puts into the window, in this order. SERVER and PORT always
// go into their fields; a group left empty leaves its controls as they are.
struct ShownValues
{
    // PIN, APN, USERNAME and PASSWORD into their fields; the most characters typed
    // into APN, user name and password.
    std::optional<unsigned> gprsTextLimit;
    std::optional<ChoiceSelections> choices;
    std::optional<CheckState> roaming;
    std::optional<bool> useOpenTicked;
    bool enableWifiPanel = false;
    int page = kNoPage; // the page left visible
};

// The numbers of the WiFi count message.
struct CountMismatch
{
    unsigned long long expected = 0;
    int counted = 0;
};

struct ReplyVerdict
{
    ReplyVerdictKind kind = ReplyVerdictKind::TooOld;
    // Given by every rule set before its count check, so also to a rejected reply
    // (none for TooOld).
    std::optional<PanelStates> panels;
    int pageBeforeCheck = kNoPage;
    CountMismatch mismatch; // WifiCount
    ShownValues shown;      // Accept
};

// terminalVersion: the version in force after this reply (its own, or the one read
// before when it had none).
ReplyVerdict JudgeReply(const ViewReply& reply, const wxString& terminalVersion);
