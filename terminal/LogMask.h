// Terminal output as the log shows it: the values of "PIN" and "PASSWORD" lines and
// the PASS token of every "ID" line appear as eight asterisks (an empty value stays
// empty); everything else, line ends included, appears as received.
#pragma once

#include <wx/string.h>

wxString MaskSecrets(const wxString& text);
