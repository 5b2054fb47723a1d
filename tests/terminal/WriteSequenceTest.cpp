// The lines a write sends, in their order.
#include "terminal/WriteSequence.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every case starts from the same field values, so only the version and the three kind flags
// decide which lines appear. `roaming` itself is always true here, and `hasRoaming` decides
// whether a ROAMING line is sent at all.
WriteInput Terminal(const wxString& version, bool wifi, bool module, bool roaming)
{
    WriteInput in;
    in.server = "dl.example.com";
    in.port = "4040";
    in.downloadType = 1;
    in.canSpeed = 2;
    in.uartBaud = 3;
    in.pin = "1234";
    in.apn = "internet";
    // An empty user name still yields a USERNAME line with an empty value, as the value table
    // below expects.
    in.username = "";
    // The space is kept as it stands in the GPRS PASSWORD value ("my pass"). In WiFi values a
    // space comes out as "$" instead.
    in.password = "my pass";
    in.roaming = true;
    in.terminalVersion = version;
    in.isWifiTerminal = wifi;
    in.isModuleTerminal = module;
    in.hasRoaming = roaming;
    return in;
}

// Reduces lines to their names so a whole order can be compared in one expectation.
std::vector<wxString> Names(const std::vector<ParameterLine>& lines)
{
    std::vector<wxString> names;
    for (const ParameterLine& line : lines)
        names.push_back(line.name);
    return names;
}

} // namespace

TEST(WriteSequence, LinesForEachKindOfTerminal)
{
    WriteInput wifi = Terminal("3", true, false, false);
    wifi.networks = {{"a", "WEP", "p", "1"}, {"b", "WPA, WPA2", "q", ""}};
    WriteInput moduleWifi = Terminal("3", true, true, false);
    moduleWifi.networks = {{"a", "WEP", "p", "1"}};

    // Reading the table: versions from "3" add FRONTDOWNLOAD and CANBAUDRATE after PORT. A module
    // terminal adds UARTBAUDRATE and gets no GPRS lines. A WiFi terminal adds USE OPEN, WIFI COUNT
    // and one ID line per network. ROAMING appears only for a GPRS terminal with hasRoaming.
    const struct { const char* what; WriteInput in; std::vector<wxString> names; } cases[] = {
        {"GPRS v2 with roaming", Terminal("2", false, false, true),
         {"SERVER", "PORT", "PIN", "APN", "USERNAME", "PASSWORD", "ROAMING"}},
        {"GPRS v4 without roaming", Terminal("4", false, false, false),
         {"SERVER", "PORT", "FRONTDOWNLOAD", "CANBAUDRATE", "PIN", "APN", "USERNAME", "PASSWORD"}},
        {"WiFi v3 with two networks", wifi,
         {"SERVER", "PORT", "FRONTDOWNLOAD", "CANBAUDRATE", "USE OPEN", "WIFI COUNT", "ID", "ID"}},
        {"module v3", Terminal("3", false, true, true),
         {"SERVER", "PORT", "FRONTDOWNLOAD", "CANBAUDRATE", "UARTBAUDRATE"}},
        {"WiFi without networks", Terminal("1", true, false, true), {"SERVER", "PORT", "USE OPEN", "WIFI COUNT"}},
        {"module that is also WiFi", moduleWifi,
         {"SERVER", "PORT", "FRONTDOWNLOAD", "CANBAUDRATE", "UARTBAUDRATE", "USE OPEN", "WIFI COUNT", "ID"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(WriteSequence(c.in)), c.names) << c.what;
}

TEST(WriteSequence, DeviceSettingsGoToVersionsFromThreeOnByFirstCharacter)
{
    // The rule looks at the first character, not the number: "30" is sent while "29" and "10" are
    // not, and "A" counts because it sorts after "3".
    const struct { wxString version; bool sent; } cases[] = {
        {"3", true}, {"4", true}, {"9", true}, {"A", true}, {"30", true},
        {"10", false}, {"2", false}, {"1", false}, {"", false}, {"0", false}, {"29", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionHasDeviceSettings(c.version), c.sent) << c.version;
        const std::vector<wxString> names = Names(WriteSequence(Terminal(c.version, false, false, false)));
        // When FRONTDOWNLOAD is sent it is third, right after SERVER and PORT; the size check
        // keeps index 2 in range for short lists.
        EXPECT_EQ(names.size() > 2 && names[2] == "FRONTDOWNLOAD", c.sent) << c.version;
    }
}

TEST(WriteSequence, ValuesAsTheWindowHoldsThem)
{
    WriteInput gprs = Terminal("3", false, false, true);
    // Overrides the helper's true so the ROAMING value shows as "0".
    gprs.roaming = false;
    const std::vector<ParameterLine> lines = WriteSequence(gprs);
    const struct { const char* name; const char* value; } expected[] = {
        {"SERVER", "dl.example.com"}, {"PORT", "4040"}, {"FRONTDOWNLOAD", "1"}, {"CANBAUDRATE", "2"},
        {"PIN", "1234"}, {"APN", "internet"}, {"USERNAME", ""}, {"PASSWORD", "my pass"}, {"ROAMING", "0"},
    };
    // ASSERT rather than EXPECT, so the loop never indexes past a shorter result.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].name, expected[i].name);
        EXPECT_EQ(lines[i].value, expected[i].value) << expected[i].name;
    }

    WriteInput wifi = Terminal("1", true, false, false);
    wifi.useOpen = true;
    wifi.networks = {{"Depot North", "WPA, WPA2", "s e", "3"}, {"Yard", "WEP", "k", "2"}};
    const std::vector<ParameterLine> wifiLines = WriteSequence(wifi);
    // Version "1" sends no device settings: SERVER, PORT, USE OPEN and WIFI COUNT, then one ID per
    // network, six in all.
    ASSERT_EQ(wifiLines.size(), 6u);
    EXPECT_EQ(wifiLines[2].value, "1");
    EXPECT_EQ(wifiLines[3].value, "2");
    // First network, index 0: WPA gives AUTH=0 and no KEY, even though key "3" is stored. Each
    // space in the SSID and the password becomes "$".
    EXPECT_EQ(wifiLines[4].value, "0 AUTH=0 SSID=Depot$North PASS=s$e");
    // WEP gives AUTH=1 and adds KEY from the record's key field.
    EXPECT_EQ(wifiLines[5].value, "1 AUTH=1 KEY=2 SSID=Yard PASS=k");
}

TEST(WriteSequence, ChoiceWithNothingSelectedIsLeftOut)
{
    WriteInput module = Terminal("3", false, true, false);
    // -1 stands for a choice with nothing selected. FRONTDOWNLOAD and UARTBAUDRATE drop out, while
    // CANBAUDRATE, still selected, stays.
    module.downloadType = -1;
    module.uartBaud = -1;
    EXPECT_EQ(Names(WriteSequence(module)), (std::vector<wxString>{"SERVER", "PORT", "CANBAUDRATE"}));
}
