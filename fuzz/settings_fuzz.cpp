// The settings file's text, whatever a hand edit or a broken disk left in it.
#include "app/Settings.h"

#include <wx/log.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wxLogNull quiet; // the file is garbage on purpose: its complaints are no finding
    const wxString port = Settings::ParsePortName(std::string(reinterpret_cast<const char*>(data), size));
    (void)port.length();
    return 0;
}
