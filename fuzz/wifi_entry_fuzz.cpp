// A WiFi entry ("ID" value) read from any text, and a network written and read back.
//
// The input up to its first zero byte is read as an entry; the rest, split at zero
// bytes, makes a network (SSID, password, key, and WEP when the fourth part is
// "WEP") that is written as its row's entry and read back, alone and as an "ID" line
// of a VIEW reply. What the format cannot carry is left out of the comparison: a "$"
// reads back as a space, a key with a space in it is not one token, and a line end
// would end the reply's line.
#include "terminal/LogMask.h"
#include "terminal/ParameterTable.h"
#include "terminal/WifiEntry.h"

#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

std::vector<wxString> SplitAtZeros(const std::uint8_t* data, std::size_t size)
{
    std::vector<wxString> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            parts.push_back(Latin1Text(data + start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool IsSameNetwork(const WifiNetwork& a, const WifiNetwork& b)
{
    return a.ssid == b.ssid && a.type == b.type && a.password == b.password && a.key == b.key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<wxString> parts = SplitAtZeros(data, size);

    // Any entry text: outputs without their token keep what the caller passed.
    const wxString entry = parts[0];
    wxString ssid = "pre$set", auth = "pre set", pass = "pre$set", key = "pre set";
    ParseWifiEntry(entry, ssid, auth, pass, key);
    Check(ssid == "pre$set" || ssid.find('$') == wxString::npos);
    Check(pass == "pre$set" || pass.find('$') == wxString::npos);
    Check(auth == "pre set" || auth.find(' ') == wxString::npos);
    Check(key == "pre set" || key.find(' ') == wxString::npos);
    const WifiNetwork read = NetworkFromEntry(entry);
    Check(read.type == kWifiTypeWpa || read.type == kWifiTypeWep);
    Check(read.type == kWifiTypeWep || read.key.empty());

    // A network written and read back.
    parts.resize(std::max<std::size_t>(parts.size(), 5));
    WifiNetwork written;
    written.ssid = parts[1];
    written.password = parts[2];
    written.key = parts[3];
    written.type = parts[4] == "WEP" ? kWifiTypeWep : parts[4];
    const long row = static_cast<long>(size % 16);
    const wxString line = FormatWifiEntry(row, written);
    Check(line.StartsWith(wxString::Format("%ld AUTH=", row)));

    WifiNetwork expected = written;
    expected.ssid.Replace("$", " ");
    expected.password.Replace("$", " ");
    if (written.type != kWifiTypeWep) {
        expected.type = kWifiTypeWpa;
        expected.key.clear();
    }
    if (expected.key.find(' ') != wxString::npos)
        return 0; // a key with a space splits the entry: the format cannot carry it
    Check(IsSameNetwork(NetworkFromEntry(line), expected));

    if (line.find_first_of("\r\n") != wxString::npos)
        return 0;
    const ViewReply reply = ParseViewReply("VIEW\r\nID=" + line + "\r\n>");
    Check(reply.isWifiTerminal && reply.values.parameterCount == 1 && reply.networks.size() == 1);
    Check(IsSameNetwork(reply.networks[0], expected));
    // In the log the password is masked and the rest of the line stays.
    wxString sentPass = written.password;
    sentPass.Replace(" ", "$");
    const wxString full = "ID=" + line;
    const wxString passToken = " PASS=" + sentPass;
    Check(full.EndsWith(passToken));
    const wxString masked = written.password.empty() ? wxString() : wxString("********");
    Check(MaskSecrets(full) == full.Left(full.length() - passToken.length()) + " PASS=" + masked);
    return 0;
}
