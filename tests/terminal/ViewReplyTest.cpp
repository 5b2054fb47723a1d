// Reading a VIEW reply: lines, the parameter table, numbers and WiFi entries.
#include "terminal/ParameterTable.h"
#include "terminal/ReplyLines.h"
#include "terminal/WifiEntry.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

TEST(ReplyLines, SplitAtEveryRunOfLineEnds)
{
    // Any run of CR and LF, in any order and of any length, separates lines. Empty lines and line
    // ends at either edge give no entries, while spaces and tabs inside a line are kept.
    const struct { wxString text; std::vector<wxString> lines; } cases[] = {
        {"VIEW\r\nAPN=a\r\n>", {"VIEW", "APN=a", ">"}},
        {"\n\n\rX\r\r\nY\n", {"X", "Y"}},
        {"", {}},
        {"\r\n\r\n", {}},
        {"a b\t c", {"a b\t c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitReplyLines(c.text), c.lines) << c.text;
}

TEST(ReplyLines, NameValueSplitsAtTheFirstEqualsSign)
{
    // Only the first '=' splits the line, and neither side is trimmed. An empty value is accepted,
    // but an empty name or a missing '=' fails.
    const struct { wxString line; bool ok; wxString name, value; } cases[] = {
        {"APN=internet", true, "APN", "internet"},
        {"SSID=a=b", true, "SSID", "a=b"},
        {"PIN =1234", true, "PIN ", "1234"},
        {"APN= x", true, "APN", " x"},
        {"PORT=", true, "PORT", ""},
        {"=value", false, "", ""},
        {"no equals sign", false, "", ""},
    };
    for (const auto& c : cases) {
        wxString name, value;
        ASSERT_EQ(SplitNameValue(c.line, name, value), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(ParameterTable, UnsignedNumbersTakeLeadingDigitsOnly)
{
    const struct { wxString text; unsigned long number; } cases[] = {
        {"2", 2}, {"  12abc", 12}, {"\t7", 7}, {"x1", 0}, {"", 0}, {"-1", 0}, {"+3", 0},
        {"99999999999999999999999", ULONG_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseUnsigned(c.text), c.number) << c.text;
}

TEST(ParameterTable, EveryKnownNameIsTakenAndCounted)
{
    // Eleven known names give a count of 11. The VIEW line and the prompt are not counted, and the
    // '=' inside 'pa=ss' stays part of the value.
    const ViewReply r = ParseViewReply("VIEW\nPIN=1234\nAPN=internet\nUSERNAME=user\nPASSWORD=pa=ss\n"
                                       "SERVER=dl.example.com\nPORT=4040\nVERSION=3\nROAMING=1\n"
                                       "FRONTDOWNLOAD=1\nCANBAUDRATE=2\nUARTBAUDRATE=4\n>");
    const ParameterValues& v = r.values;
    EXPECT_EQ(v.pin, "1234");
    EXPECT_EQ(v.apn, "internet");
    EXPECT_EQ(v.username, "user");
    EXPECT_EQ(v.password, "pa=ss");
    EXPECT_EQ(v.server, "dl.example.com");
    EXPECT_EQ(v.port, "4040");
    EXPECT_EQ(v.roaming, "1");
    EXPECT_EQ(v.frontDownload, 1u);
    EXPECT_EQ(v.canBaudRate, 2u);
    EXPECT_EQ(v.uartBaudRate, 4u);
    EXPECT_EQ(v.parameterCount, 11);
    ASSERT_TRUE(r.version);
    EXPECT_EQ(*r.version, "3");
    EXPECT_TRUE(r.hasRoaming);
    EXPECT_FALSE(r.isWifiTerminal);
    EXPECT_FALSE(r.isModuleTerminal);
}

TEST(ParameterTable, WhatTheReplySaysAboutTheTerminal)
{
    const struct {
        const char* what;
        wxString reply;
        int count;
        bool wifi, roaming, module, version;
    } cases[] = {
        {"unknown and malformed lines", "PIN =1\n=x\nNOEQ\nOTHER=3\nversion=2\n>", 0, false, false, false, false},
        {"a name twice counts twice", "APN=a\nAPN=b\n", 2, false, false, false, false},
        {"empty ROAMING still counts", "ROAMING=\n", 1, false, true, false, false},
        {"USE OPEN alone", "USE OPEN=0\n", 1, true, false, false, false},
        {"WIFI COUNT alone", "WIFI COUNT=0\n", 1, true, false, false, false},
        {"an ID line alone", "ID=0 AUTH=0 SSID=a PASS=b\n", 1, true, false, false, false},
        {"first module banner", "Brisvenda uKXM 3.1\nVERSION=3\n", 1, false, false, true, true},
        {"second module banner", "Brisvenda KXM Module v2\n", 0, false, false, true, false},
        {"banners are case-sensitive", "brisvenda ukxm\nBrisvenda KXM module v\n", 0, false, false, false, false},
    };
    for (const auto& c : cases) {
        const ViewReply r = ParseViewReply(c.reply);
        EXPECT_EQ(r.values.parameterCount, c.count) << c.what;
        EXPECT_EQ(r.isWifiTerminal, c.wifi) << c.what;
        EXPECT_EQ(r.hasRoaming, c.roaming) << c.what;
        EXPECT_EQ(r.isModuleTerminal, c.module) << c.what;
        EXPECT_EQ(r.version.has_value(), c.version) << c.what;
    }
    EXPECT_EQ(ParseViewReply("APN=a\nAPN=b\n").values.apn, "b");
}

TEST(ParameterTable, NetworksFollowTheIdLinesInOrder)
{
    // Networks follow the ID lines in the order they appear, not their ID numbers 5, 0, 1. AUTH=0
    // gives WPA and drops KEY; a missing AUTH with KEY=2 gives WEP with its key. AUTH=7 also gives
    // WEP, and with no PASS the password is empty.
    const ViewReply r = ParseViewReply("WIFI COUNT=3\nID=5 AUTH=0 SSID=Depot$North PASS=s3cret KEY=1\n"
                                       "ID=0 KEY=2 SSID=Yard PASS=wep$key\nID=1 AUTH=7 SSID=Old\n>");
    ASSERT_EQ(r.networks.size(), 3u);
    const struct { const char* ssid; const char* type; const char* password; const char* key; } expected[] = {
        {"Depot North", "WPA, WPA2", "s3cret", ""},
        {"Yard", "WEP", "wep key", "2"},
        {"Old", "WEP", "", ""},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.networks[i].ssid, expected[i].ssid);
        EXPECT_EQ(r.networks[i].type, expected[i].type);
        EXPECT_EQ(r.networks[i].password, expected[i].password);
        EXPECT_EQ(r.networks[i].key, expected[i].key);
    }
}

TEST(WifiEntry, TokensInAnyOrderAndAbsentOnesLeftAsPassed)
{
    const wxString kept = "(kept)";
    // Only tokens that are found are written, and the rest keep '(kept)'. Tokens come in any
    // order, split by runs of spaces. '$' becomes a space in SSID and PASS but not in KEY. A bare
    // row number, a token with an empty name, and a token with no '=' are ignored. A lowercase
    // name is not recognised.
    const struct { wxString entry; wxString ssid, auth, pass, key; } cases[] = {
        {"0 AUTH=0 SSID=My$Net PASS=se$cr$et", "My Net", "0", "se cr et", kept},
        {"PASS=p   SSID=s  KEY=3 AUTH=1 4", "s", "1", "p", "3"},
        {"KEY=a$b", kept, kept, kept, "a$b"},
        {"=x AUTH SSID=a=b", "a=b", kept, kept, kept},
        {"ssid=lower", kept, kept, kept, kept},
        {"", kept, kept, kept, kept},
    };
    for (const auto& c : cases) {
        wxString ssid = kept, auth = kept, pass = kept, key = kept;
        ParseWifiEntry(c.entry, ssid, auth, pass, key);
        EXPECT_EQ(ssid, c.ssid) << c.entry;
        EXPECT_EQ(auth, c.auth) << c.entry;
        EXPECT_EQ(pass, c.pass) << c.entry;
        EXPECT_EQ(key, c.key) << c.entry;
    }
}

TEST(WifiEntry, WrittenFormByType)
{
    // Types other than WEP, including 'Open', are written as AUTH=0 with no KEY. WEP puts KEY
    // before SSID and keeps the key's space, while spaces in SSID and PASS become '$'.
    const struct { WifiNetwork network; long row; wxString entry; } cases[] = {
        {{"Depot North", "WPA, WPA2", "my secret", ""}, 0, "0 AUTH=0 SSID=Depot$North PASS=my$secret"},
        {{"Yard", "WEP", "wep key", "2"}, 1, "1 AUTH=1 KEY=2 SSID=Yard PASS=wep$key"},
        {{"Odd", "Open", "", "9"}, 2, "2 AUTH=0 SSID=Odd PASS="},
        {{"K", "WEP", "p", "1 2"}, 3, "3 AUTH=1 KEY=1 2 SSID=K PASS=p"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWifiEntry(c.row, c.network), c.entry);

    // What is written reads back as the same network (spaces survive as "$").
    for (const WifiNetwork& n : {WifiNetwork{"Depot North", "WPA, WPA2", "my secret", ""},
                                 WifiNetwork{"Yard 2", "WEP", "wep key", "4"}}) {
        // Reading back through NetworkFromEntry gives each field unchanged, spaces included.
        const WifiNetwork back = NetworkFromEntry(FormatWifiEntry(0, n));
        EXPECT_EQ(back.ssid, n.ssid);
        EXPECT_EQ(back.type, n.type);
        EXPECT_EQ(back.password, n.password);
        EXPECT_EQ(back.key, n.key);
    }
}
