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

struct ReplyVerdict
{
    ReplyVerdictKind kind = ReplyVerdictKind::TooOld;

    // Set by every rule set before the count check (not for TooOld).
    bool setsPanels = false;
    bool gprsPanel = false;
    bool wifiPanel = false;
    bool modulePanel = false;
    int pageBeforeCheck = kNoPage;

    // For WifiCount: the numbers of the message.
    unsigned long long expectedCount = 0;
    int parameterCount = 0;

    // Accepted replies only.
    int page = kNoPage; // the page left visible
    bool fillGprs = false;   // PIN, APN, USERNAME, PASSWORD into their fields
    bool fillServer = false; // SERVER, PORT into their fields
    unsigned textLimit = 0;  // most characters typed into APN, user name, password; 0: unchanged
    bool applyRoaming = false; // enable the roaming box when ROAMING came, else disable it
    bool roamingTicked = false;
    bool applyUseOpen = false;
    bool useOpenTicked = false;
    bool enableWifiPanel = false;
    bool applyChoices = false;
    int downloadType = kNoChoice;
    int canSpeed = kNoChoice;
    int uartBaud = kNoChoice;
    bool canSpeedEnabled = false;
};

// terminalVersion: the version in force after this reply (its own, or the one read
// before when it had none).
ReplyVerdict JudgeReply(const ViewReply& reply, const wxString& terminalVersion);
