/*
 * Masks secrets line by line. The text is cut at each CR or LF, each line goes through MaskLine,
 * and each line end is put back as it came, so the output keeps the input's line structure.
 */
#include "terminal/LogMask.h"

#include "terminal/ConsoleProtocol.h"
#include "terminal/ParameterTable.h"
#include "terminal/ReplyLines.h"

namespace {

wxString MaskedValue(const wxString& value)
{
    // An empty value stays empty, so an unset secret does not show as asterisks.
    return value.empty() ? value : wxString(ConsoleProtocol::kMaskedValue);
}

// The tokens of a WiFi entry with their spaces kept as they came.
wxString MaskWifiEntry(const wxString& entry)
{
    wxString result;
    wxString token;
    const auto flush = [&result, &token] {
        wxString name;
        wxString value;
        if (SplitNameValue(token, name, value) && name == "PASS")
            result += name + "=" + MaskedValue(value);
        else
            result += token;
        token.clear();
    };
    for (wxString::const_iterator it = entry.begin(); it != entry.end(); ++it) {
        // Each space ends a token and is copied itself, so runs of spaces survive; only a token
        // named PASS has its value masked.
        if (*it == ' ') {
            flush();
            result += ' ';
        } else {
            token += *it;
        }
    }
    flush();
    return result;
}

wxString MaskLine(const wxString& line)
{
    wxString name;
    wxString value;
    if (!SplitNameValue(line, name, value))
        return line;
    if (name == Parameter::kPin || name == Parameter::kPassword)
        return name + "=" + MaskedValue(value);
    if (name == Parameter::kWifiEntry)
        return name + "=" + MaskWifiEntry(value);
    return line;
}

} // namespace

wxString MaskSecrets(const wxString& text)
{
    wxString result;
    result.reserve(text.length());
    wxString line;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        if (*it == '\r' || *it == '\n') {
            result += MaskLine(line);
            line.clear();
            result += *it;
        } else {
            line += *it;
        }
    }
    // The text after the last line end, or all of it when there is none.
    result += MaskLine(line);
    return result;
}
