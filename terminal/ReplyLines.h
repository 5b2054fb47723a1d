// Splitting the terminal's answer into lines, and the name=value form of one line.
#pragma once

#include <wx/string.h>

#include <vector>

// Splits at every CR and every LF; a run of them is one separator, so no line is empty.
std::vector<wxString> SplitReplyLines(const wxString& text);

// Splits "name=value" at the first "=". False when there is no "=" or it comes first;
// neither part is trimmed, and further "=" belong to the value.
bool SplitNameValue(const wxString& text, wxString& name, wxString& value);
