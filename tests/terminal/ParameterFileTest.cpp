// The parameter file of bv7cli: written from a VIEW reply, checked against the
// terminal, and turned into the lines the window's Write sends.
#include "terminal/ParameterFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A GPRS terminal's VIEW reply as it arrives, with the echoed VIEW, CRLF line ends and the closing
// > prompt. PIN and PASSWORD are the secrets. USERNAME is empty and PASSWORD holds a space, so the
// cases below show an empty value and a space both surviving the round trip.
const wxString kGprsV2 = "VIEW\r\nPIN=1234\r\nAPN=internet\r\nUSERNAME=\r\nPASSWORD=my pass\r\n"
                         "SERVER=dl.example.com\r\nPORT=4040\r\nVERSION=2\r\nROAMING=1\r\n>";
// A WiFi terminal of version 3 with the device settings, USE OPEN and two networks. Each network
// line holds several NAME=VALUE pairs, a name may contain a space and a value a $, and only PASS
// is a secret.
const wxString kWifiV3 = "VIEW\r\nSERVER=dl.example.com\r\nPORT=4040\r\nVERSION=3\r\nFRONTDOWNLOAD=0\r\n"
                         "CANBAUDRATE=1\r\nUARTBAUDRATE=0\r\nUSE OPEN=1\r\nWIFI COUNT=2\r\n"
                         "ID=0 AUTH=0 SSID=Home$Net PASS=pass$word1\r\n"
                         "ID=1 AUTH=1 KEY=2 SSID=Shop PASS=0123456789abcdef0123456789\r\n>";

// Rebuilds NAME=VALUE text from each planned line so expected lists compare as plain strings; an
// empty value comes out as "USERNAME=".
std::vector<wxString> Lines(const std::vector<ParameterLine>& lines)
{
    std::vector<wxString> texts;
    for (const ParameterLine& line : lines)
        texts.push_back(line.name + "=" + line.value);
    return texts;
}

// The lines a file sends to the terminal of `reply`; fails the test on a problem.
std::vector<wxString> Planned(const wxString& file, const wxString& reply)
{
    std::vector<ParameterFile::Entry> entries;
    ParameterFile::Problem problem;
    std::vector<ParameterLine> lines;
    // EXPECT_TRUE does not stop the test, so a Parse failure still runs Plan with the same Problem
    // and the lines are returned anyway; the failure text comes from Describe().
    EXPECT_TRUE(ParameterFile::Parse(file, entries, problem)) << problem.Describe();
    EXPECT_TRUE(ParameterFile::Plan(entries, reply, lines, problem)) << problem.Describe();
    return Lines(lines);
}

} // namespace

TEST(ParameterFile, ReadFileListsTheParametersInTheTerminalsOrderWithSecretsMasked)
{
    // Format drops the echoed VIEW line and the > prompt, turns CRLF into LF and keeps the
    // terminal's order. With masking on, PIN and PASSWORD become eight asterisks while the empty
    // USERNAME stays empty.
    EXPECT_EQ(ParameterFile::Format(kGprsV2, true),
              "PIN=********\nAPN=internet\nUSERNAME=\nPASSWORD=********\nSERVER=dl.example.com\nPORT=4040\n"
              "VERSION=2\nROAMING=1\n");
    // Only the network lines differ between the masked and the unmasked WiFi file, so both
    // expectations share these settings lines.
    const wxString settings = "SERVER=dl.example.com\nPORT=4040\nVERSION=3\nFRONTDOWNLOAD=0\nCANBAUDRATE=1\n"
                              "UARTBAUDRATE=0\nUSE OPEN=1\nWIFI COUNT=2\n";
    EXPECT_EQ(ParameterFile::Format(kWifiV3, false),
              settings + "ID=0 AUTH=0 SSID=Home$Net PASS=pass$word1\n"
                         "ID=1 AUTH=1 KEY=2 SSID=Shop PASS=0123456789abcdef0123456789\n");
    // On a network line masking touches only the PASS value; ID, AUTH, KEY and SSID stay as
    // received.
    EXPECT_EQ(ParameterFile::Format(kWifiV3, true),
              settings + "ID=0 AUTH=0 SSID=Home$Net PASS=********\nID=1 AUTH=1 KEY=2 SSID=Shop PASS=********\n");
}

// A file made by read goes back unchanged: masked secrets are not sent (a masked
// network password is the terminal's own), the rest in the order of Write, VERSION
// and UARTBAUDRATE of a terminal that is no module never.
TEST(ParameterFile, ReadFileWrittenBackSendsWhatWriteSendsAndKeepsMaskedSecrets)
{
    // The masked file leaves out PIN and PASSWORD, whose asterisks stand for the terminal's own
    // values, and leaves out VERSION. The rest follows Write's order, with SERVER and PORT first,
    // not the file's order, where APN comes before SERVER.
    EXPECT_EQ(Planned(ParameterFile::Format(kGprsV2, true), kGprsV2),
              (std::vector<wxString>{"SERVER=dl.example.com", "PORT=4040", "APN=internet", "USERNAME=",
                                     "ROAMING=1"}));
    // Unmasked, PIN and PASSWORD go out with their values in the same order, and the space in "my
    // pass" stays intact.
    EXPECT_EQ(Planned(ParameterFile::Format(kGprsV2, false), kGprsV2),
              (std::vector<wxString>{"SERVER=dl.example.com", "PORT=4040", "PIN=1234", "APN=internet",
                                     "USERNAME=", "PASSWORD=my pass", "ROAMING=1"}));
    // VERSION and UARTBAUDRATE are listed in the file but absent from what this terminal is sent;
    // each network line goes out whole.
    const std::vector<wxString> wifi = {"SERVER=dl.example.com",
                                        "PORT=4040",
                                        "FRONTDOWNLOAD=0",
                                        "CANBAUDRATE=1",
                                        "USE OPEN=1",
                                        "WIFI COUNT=2",
                                        "ID=0 AUTH=0 SSID=Home$Net PASS=pass$word1",
                                        "ID=1 AUTH=1 KEY=2 SSID=Shop PASS=0123456789abcdef0123456789"};
    // Masked and unmasked files send the same list, because a masked PASS is replaced by the
    // password the terminal already has for that network.
    EXPECT_EQ(Planned(ParameterFile::Format(kWifiV3, true), kWifiV3), wifi);
    EXPECT_EQ(Planned(ParameterFile::Format(kWifiV3, false), kWifiV3), wifi);

    // Two networks of one name keep their own passwords.
    const wxString twins = "SERVER=s\nPORT=1\nVERSION=1\nUSE OPEN=0\nWIFI COUNT=2\n"
                           "ID=0 AUTH=0 SSID=Depot PASS=first-pass\nID=1 AUTH=0 SSID=Depot PASS=second-pass\n>";
    // Six lines go out: SERVER, PORT, USE OPEN, WIFI COUNT and the two networks, with VERSION left
    // out. Both networks are named Depot, so each masked password has to be matched to its own
    // network and not by SSID alone.
    const std::vector<wxString> sent = Planned(ParameterFile::Format(twins, true), twins);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[4], "ID=0 AUTH=0 SSID=Depot PASS=first-pass");
    EXPECT_EQ(sent[5], "ID=1 AUTH=0 SSID=Depot PASS=second-pass");
}

TEST(ParameterFile, SendsOnlyWhatTheFileSetsInWritesOrder)
{
    // The comment line, the blank line and the CRLF ends are accepted. Only the three names the
    // file sets are sent, in Write's order PORT, APN, ROAMING rather than the file's ROAMING, APN,
    // PORT.
    EXPECT_EQ(Planned("# rollout\r\nROAMING=0\r\n\r\nAPN=fleet.example\r\nPORT=5050\r\n", kGprsV2),
              (std::vector<wxString>{"PORT=5050", "APN=fleet.example", "ROAMING=0"}));
    // A new list of networks, renumbered from 0; a WiFi count of 0 clears the list.
    EXPECT_EQ(Planned("ID=7 AUTH=0 SSID=Depot PASS=longenough\n", kWifiV3),
              (std::vector<wxString>{"WIFI COUNT=1", "ID=0 AUTH=0 SSID=Depot PASS=longenough"}));
    // As in the case before, where ID=7 went out as ID=0 after a WIFI COUNT=1 the file never set,
    // the count comes first. A count of 0 with no network lines sends only the count.
    EXPECT_EQ(Planned("WIFI COUNT=0\n", kWifiV3), (std::vector<wxString>{"WIFI COUNT=0"}));
    // A value of the terminal's own that no choice or check box shows is kept, not sent.
    wxString odd = kWifiV3;
    // CANBAUDRATE=7 lies past the choice's last entry and USE OPEN=2 is neither 0 nor 1, the
    // ranges the refusal cases below enforce.
    odd.Replace("CANBAUDRATE=1", "CANBAUDRATE=7");
    odd.Replace("USE OPEN=1", "USE OPEN=2");
    // The file repeats the terminal's odd values, so they are neither refused as out of range nor
    // sent; only the changed PORT goes out. A differing out-of-range value is refused, as
    // CANBAUDRATE=3 is below.
    EXPECT_EQ(Planned("CANBAUDRATE=7\nUSE OPEN=2\nPORT=1\n", odd), (std::vector<wxString>{"PORT=1"}));
}

TEST(ParameterFile, RefusesABadFileWithItsLineNumber)
{
    // Each case gives a reply, a bad file, the line the problem must be reported on and a fragment
    // of its message.
    const struct
    {
        const char* what;
        wxString reply;
        wxString file;
        unsigned line;
        // Only a fragment, which is searched for inside the message with find.
        const char* message;
    } cases[] = {
        {"no =", kGprsV2, "APN=a\nAPN internet\n", 2, "is not of the form NAME=VALUE"},
        {"= first", kGprsV2, "=x\n", 1, "is not of the form NAME=VALUE"},
        {"unknown name", kGprsV2, "\nAPN =x\n", 2, "Unknown parameter \"APN \""},
        {"not ISO-8859-1", kGprsV2, wxString::FromUTF8("APN=\xe2\x82\xac\n"), 1, "cannot be sent"},
        {"line end inside", kGprsV2, "APN=a\rb\n", 1, "cannot be sent"},
        {"twice", kGprsV2, "APN=a\nPORT=1\nAPN=b\n", 3, "given a second time"},
        {"WiFi file, GPRS terminal", kGprsV2, "SERVER=x\nUSE OPEN=1\n", 2, "another kind of terminal"},
        {"GPRS file, WiFi terminal", kWifiV3, "PIN=1234\n", 1, "another kind of terminal"},
        {"other version", kGprsV2, "APN=a\nVERSION=4\n", 2, "in the file but \"2\" in the terminal"},
        {"UART of a WiFi terminal", kWifiV3, "UARTBAUDRATE=3\n", 1, "in the file but \"0\" in the terminal"},
        {"choice out of range", kWifiV3, "CANBAUDRATE=3\n", 1, "a number from 0 to 2"},
        {"choice not a number", kWifiV3, "FRONTDOWNLOAD= 1\n", 1, "a number from 0 to 1"},
        {"check box", kGprsV2, "ROAMING=yes\n", 1, "must be 0 or 1"},
        {"count mismatch", kWifiV3, "WIFI COUNT=3\nID=0 AUTH=0 SSID=A PASS=12345678\n", 1, "lists 1 networks"},
        {"short WPA password", kWifiV3, "ID=0 AUTH=0 SSID=A PASS=short\n", 1, "at least 8"},
        {"masked, unknown network", kWifiV3, "ID=0 AUTH=0 SSID=Other PASS=********\n", 1, "is masked"},
    };
    for (const auto& c : cases) {
        std::vector<ParameterFile::Entry> entries;
        ParameterFile::Problem problem;
        std::vector<ParameterLine> lines;
        // && runs Plan only after Parse succeeds, so problem describes whichever step failed
        // first.
        const bool ok =
            ParameterFile::Parse(c.file, entries, problem) && ParameterFile::Plan(entries, c.reply, lines, problem);
        EXPECT_FALSE(ok) << c.what;
        // A refused file plans nothing, whichever step refused it.
        EXPECT_TRUE(lines.empty()) << c.what;
        // The problem points at the line that causes it: the second APN, the VERSION line, or for
        // a count mismatch the WIFI COUNT line rather than the network line after it.
        EXPECT_EQ(problem.line, c.line) << c.what;
        EXPECT_NE(problem.message.find(c.message), wxString::npos) << c.what << ": " << problem.message;
    }
}
