// Judging replies by the rule set of the terminal's version.
#include "terminal/RuleSets.h"

#include <gtest/gtest.h>

namespace {

// Six GPRS settings with no VERSION and no ROAMING. Each case appends the lines its rule set
// counts, so the totals below start from 6.
const wxString kGprs = "PIN=1234\nAPN=internet\nUSERNAME=u\nPASSWORD=p\nSERVER=s\nPORT=4040\n";
// The three device settings; rule set C counts them, and so does version 4 with roaming under rule
// set A.
const wxString kDevice = "FRONTDOWNLOAD=0\nCANBAUDRATE=1\nUARTBAUDRATE=2\n";
// Three lines: the count and two networks. Counting does not look into a network line, as the
// three-network case accepts lines holding only ID and SSID.
const wxString kTwoNetworks = "WIFI COUNT=2\nID=0 AUTH=0 SSID=a PASS=b\nID=1 AUTH=0 SSID=c PASS=d\n";

// Judges the reply by its own VERSION, or by versionBefore when it has none. The default "0" is no
// version a rule set knows, so a first read without VERSION comes out TooOld.
ReplyVerdict Judge(const wxString& text, const wxString& versionBefore = "0")
{
    const ViewReply reply = ParseViewReply(text);
    return JudgeReply(reply, reply.version.value_or(versionBefore));
}

} // namespace

TEST(RuleSets, AcceptAndRejectByCount)
{
    using K = ReplyVerdictKind;
    // TooMany is given when the count differs either way, as the one-short case shows with 6 lines
    // against 7. A repeated name adds a line and is not merged. An empty ROAMING counts as a line
    // but not as roaming, so kGprs, VERSION=1 and ROAMING= make 8 against 7. A WiFi reply under A
    // is SERVER, PORT, VERSION and USE OPEN plus kTwoNetworks, 7 = 2 + 5. Under C, kDevice brings
    // it to 10 = 2 + 8.
    const struct { const char* what; wxString reply; K kind; } cases[] = {
        // Rule set A, GPRS: 7 without roaming, 8 with it, 11 for version 4 with it.
        {"A v1 GPRS", kGprs + "VERSION=1\n", K::Accept},
        {"A v1 GPRS roaming", kGprs + "VERSION=1\nROAMING=0\n", K::Accept},
        {"A v1 GPRS roaming empty counts 8, expects 7", kGprs + "VERSION=1\nROAMING=\n", K::TooMany},
        {"A v1 GPRS one short", "APN=a\nUSERNAME=u\nPASSWORD=p\nSERVER=s\nPORT=1\nVERSION=1\n", K::TooMany},
        {"A v4 GPRS roaming", kGprs + "VERSION=4\nROAMING=1\n" + kDevice, K::Accept},
        {"A v4 GPRS roaming without device settings", kGprs + "VERSION=4\nROAMING=1\n", K::TooMany},
        {"A v4 GPRS without roaming", kGprs + "VERSION=4\n", K::Accept},
        {"A v1 name twice", kGprs + "VERSION=1\nAPN=again\n", K::TooMany},
        // Rule set A, WiFi: WIFI COUNT + 5.
        {"A v1 WiFi", "SERVER=s\nPORT=1\nVERSION=1\nUSE OPEN=1\n" + kTwoNetworks, K::Accept},
        {"A v1 WiFi extra entry", "SERVER=s\nPORT=1\nVERSION=1\nUSE OPEN=1\n" + kTwoNetworks + "ID=2 SSID=e\n",
         K::WifiCount},
        // Rule set B.
        {"B", kGprs + "VERSION=2\n", K::Accept},
        {"B roaming", kGprs + "VERSION=2\nROAMING=1\n", K::Accept},
        {"B roaming empty", kGprs + "VERSION=2\nROAMING=\n", K::TooMany},
        {"B name twice", kGprs + "VERSION=2\nROAMING=1\nPORT=1\n", K::TooMany},
        {"B with device settings", kGprs + "VERSION=2\n" + kDevice, K::TooMany},
        // Rule set C: module 6, GPRS 10 or 11, WiFi WIFI COUNT + 8.
        {"C module", "Brisvenda uKXM\nSERVER=s\nPORT=1\nVERSION=3\n" + kDevice, K::Accept},
        {"C six without banner", "SERVER=s\nPORT=1\nVERSION=3\n" + kDevice, K::TooMany},
        {"C GPRS", kGprs + "VERSION=3\n" + kDevice, K::Accept},
        {"C GPRS roaming", kGprs + "VERSION=3\nROAMING=1\n" + kDevice, K::Accept},
        {"C GPRS roaming empty counts 11, expects 10", kGprs + "VERSION=3\nROAMING=\n" + kDevice, K::TooMany},
        {"C GPRS without roaming one extra", kGprs + "VERSION=3\nAPN=x\n" + kDevice, K::TooMany},
        {"C GPRS name twice", kGprs + "VERSION=3\nROAMING=1\nAPN=x\n" + kDevice, K::TooMany},
        {"C WiFi", "SERVER=s\nPORT=1\nVERSION=3\nUSE OPEN=0\n" + kDevice + kTwoNetworks, K::Accept},
        {"C WiFi three networks", "SERVER=s\nPORT=1\nVERSION=3\nUSE OPEN=0\n" + kDevice +
         "WIFI COUNT=3\nID=0 SSID=a\nID=1 SSID=b\nID=2 SSID=c\n", K::Accept},
        {"C WiFi short", "SERVER=s\nPORT=1\nVERSION=3\nUSE OPEN=0\n" + kTwoNetworks, K::TooMany},
        // Versions this program does not know, also none at all on a first read.
        {"version 5", kGprs + "VERSION=5\n", K::TooOld},
        {"version 10", kGprs + "VERSION=10\n", K::TooOld},
        {"version empty", kGprs + "VERSION=\n", K::TooOld},
        {"version with a space", kGprs + "VERSION=2 \n", K::TooOld},
        {"no version on a first read", kGprs, K::TooOld},
    };
    // Version is matched as text, so an empty value, a trailing space and unknown numbers all come
    // out TooOld.
    for (const auto& c : cases)
        EXPECT_EQ(Judge(c.reply).kind, c.kind) << c.what;
}

TEST(RuleSets, ReplyWithoutVersionIsJudgedByTheOneReadBefore)
{
    // Seven lines with PORT twice. Judged as version 2 that is the count rule set B expects, so it
    // is accepted. Judged as version 3 it is short of the 10 lines C expects.
    EXPECT_EQ(Judge(kGprs + "PORT=1\n", "2").kind, ReplyVerdictKind::Accept);
    EXPECT_EQ(Judge(kGprs + "PORT=1\n", "3").kind, ReplyVerdictKind::TooMany);
}

TEST(RuleSets, WhatAnAcceptedReplyShows)
{
    const struct {
        const char* what;
        wxString reply;
        bool gprsPanel, wifiPanel, modulePanel;
        int page;
        bool fillGprs;
        unsigned limit;
        bool roaming, useOpen, choices;
    } cases[] = {
        {"A GPRS", kGprs + "VERSION=1\nROAMING=1\n", true, false, false, kGprsPage, true, 11, true, false, false},
        {"A WiFi", "SERVER=s\nPORT=1\nVERSION=4\nUSE OPEN=1\n" + kTwoNetworks, false, true, false, kWifiPage, false,
         0, false, true, false},
        {"B", kGprs + "VERSION=2\n", true, false, false, kGprsPage, true, 50, true, false, false},
        {"C GPRS", kGprs + "VERSION=3\n" + kDevice, true, false, false, kGprsPage, true, 50, true, false, true},
        {"C WiFi", "SERVER=s\nPORT=1\nVERSION=3\nUSE OPEN=1\n" + kDevice + kTwoNetworks, true, false, false,
         kWifiPage, false, 0, false, true, true},
        {"C module", "Brisvenda KXM Module v1\nSERVER=s\nPORT=1\nVERSION=3\n" + kDevice, false, false, true,
         kModulePage, true, 50, true, false, true},
    };
    // The C module case uses a banner text other than the one in the counting cases and is still
    // taken as a module. Without a banner, the same six lines fail the count.
    for (const auto& c : cases) {
        const ReplyVerdict v = Judge(c.reply);
        ASSERT_EQ(v.kind, ReplyVerdictKind::Accept) << c.what;
        ASSERT_TRUE(v.panels) << c.what;
        EXPECT_EQ(v.panels->gprs, c.gprsPanel) << c.what;
        EXPECT_EQ(v.panels->wifi, c.wifiPanel) << c.what;
        EXPECT_EQ(v.panels->module, c.modulePanel) << c.what;
        const ShownValues& shown = v.shown;
        EXPECT_EQ(shown.page, c.page) << c.what;
        // The GPRS text limit is set exactly when the GPRS fields are filled: 11 under rule set A,
        // and 50 under B and C, the module included.
        EXPECT_EQ(shown.gprsTextLimit, c.fillGprs ? std::optional<unsigned>(c.limit) : std::nullopt) << c.what;
        EXPECT_EQ(shown.roaming.has_value(), c.roaming) << c.what;
        EXPECT_EQ(shown.useOpenTicked.has_value(), c.useOpen) << c.what;
        // The WiFi panel is enabled only when both USE OPEN and the choices are shown, which among
        // these cases is C WiFi alone.
        EXPECT_EQ(shown.enableWifiPanel, c.useOpen && c.choices) << c.what;
        EXPECT_EQ(shown.choices.has_value(), c.choices) << c.what;
    }
    // A reply without a roaming state gives a default CheckState here.
    const auto roaming = [](const wxString& reply) { return Judge(reply).shown.roaming.value_or(CheckState{}); };
    EXPECT_TRUE(roaming(kGprs + "VERSION=2\nROAMING=1\n").enabled);
    EXPECT_TRUE(roaming(kGprs + "VERSION=2\nROAMING=1\n").ticked);
    // Only the exact value 1 ticks the box, so "yes" does not. Without a ROAMING line the state is
    // still set, but disabled.
    EXPECT_FALSE(roaming(kGprs + "VERSION=2\nROAMING=yes\n").ticked);
    EXPECT_FALSE(roaming(kGprs + "VERSION=2\n").enabled); // no ROAMING line: the box is disabled
    EXPECT_TRUE(Judge("SERVER=s\nPORT=1\nVERSION=1\nUSE OPEN=1\n" + kTwoNetworks).shown.useOpenTicked.value_or(false));
    // value_or(true) makes a missing state fail as well, so "01" must give a present but unticked
    // state, since the value is compared as text.
    EXPECT_FALSE(Judge("SERVER=s\nPORT=1\nVERSION=1\nUSE OPEN=01\n" + kTwoNetworks).shown.useOpenTicked.value_or(true));
}

TEST(RuleSets, RejectedReplyStillSetsThePanelsAndTheWifiCountMessageNumbers)
{
    // Only SERVER and VERSION sit under the banner, short of the module's 6 lines and so TooMany.
    // The module panel and page are still chosen before the count check.
    const ReplyVerdict module = Judge("Brisvenda uKXM\nSERVER=s\nVERSION=3\n");
    EXPECT_EQ(module.kind, ReplyVerdictKind::TooMany);
    ASSERT_TRUE(module.panels);
    EXPECT_TRUE(module.panels->module);
    EXPECT_FALSE(module.panels->gprs);
    EXPECT_EQ(module.pageBeforeCheck, kModulePage);

    const ReplyVerdict wifi =
        Judge("SERVER=s\nPORT=1\nVERSION=1\nUSE OPEN=1\nWIFI COUNT=2\nID=0 SSID=a\nID=1 SSID=b\nID=2 SSID=c\n");
    EXPECT_EQ(wifi.kind, ReplyVerdictKind::WifiCount);
    // Expected 7 is WIFI COUNT 2 plus 5 under rule set A; counted 8 is five settings lines plus
    // three networks.
    EXPECT_EQ(wifi.mismatch.expected, 7u);
    EXPECT_EQ(wifi.mismatch.counted, 8);
    ASSERT_TRUE(wifi.panels);
    EXPECT_TRUE(wifi.panels->wifi);
    EXPECT_FALSE(wifi.panels->gprs);

    // A WIFI COUNT near the top of the number range does not wrap round to a small count.
    EXPECT_EQ(Judge("VERSION=1\nWIFI COUNT=18446744073709551615\nSERVER=s\nPORT=1\n").kind,
              ReplyVerdictKind::WifiCount);
    // In 64-bit unsigned arithmetic, 18446744073709551615 + 5 wraps to 4, the line count of the
    // first reply. 18446744073709551610 + 8 wraps to 2, the line count of this one. Neither reply
    // is accepted.
    EXPECT_EQ(Judge("VERSION=3\nWIFI COUNT=18446744073709551610\n").kind, ReplyVerdictKind::TooMany);

    // An unknown version sets no panels at all.
    EXPECT_FALSE(Judge(kGprs + "VERSION=9\n").panels);
}

TEST(RuleSets, ChoicesSelectOnlyEntriesTheyHave)
{
    const struct {
        wxString device;
        // The entry each list shows selected, or kNoChoice when the value has no entry. Download
        // type has entries 0 and 1, CAN speed 0 to 2, and UART baud at least 0 to 4 but not 5.
        int downloadType, canSpeed, uartBaud;
        // In these cases CAN speed is enabled exactly when download type 0 is selected.
        bool canSpeedEnabled;
    } cases[] = {
        {"FRONTDOWNLOAD=0\nCANBAUDRATE=2\nUARTBAUDRATE=4\n", 0, 2, 4, true},
        {"FRONTDOWNLOAD=1\nCANBAUDRATE=0\nUARTBAUDRATE=0\n", 1, 0, 0, false},
        {"FRONTDOWNLOAD=2\nCANBAUDRATE=3\nUARTBAUDRATE=5\n", kNoChoice, kNoChoice, kNoChoice, false},
        {"FRONTDOWNLOAD=x\nCANBAUDRATE=99999999999\nUARTBAUDRATE=-1\n", 0, kNoChoice, 0, true},
    };
    for (const auto& c : cases) {
        // Each device block follows kGprs and VERSION=3 to make the 10 lines rule set C expects,
        // so every case is accepted whatever its values.
        const ReplyVerdict v = Judge(kGprs + "VERSION=3\n" + c.device);
        ASSERT_EQ(v.kind, ReplyVerdictKind::Accept) << c.device;
        ASSERT_TRUE(v.shown.choices) << c.device;
        // Text that is no number, x for download type and -1 for UART baud, selects entry 0, while
        // 99999999999 for CAN speed selects nothing.
        EXPECT_EQ(v.shown.choices->downloadType, c.downloadType) << c.device;
        EXPECT_EQ(v.shown.choices->canSpeed, c.canSpeed) << c.device;
        EXPECT_EQ(v.shown.choices->uartBaud, c.uartBaud) << c.device;
        EXPECT_EQ(v.shown.choices->canSpeedEnabled, c.canSpeedEnabled) << c.device;
    }
}
