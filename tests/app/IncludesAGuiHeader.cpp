// Not built: the sample the core include check must refuse (CoreIncludeCheckRefusesAGuiHeader).
#include <wx/string.h>
#include <wx/progdlg.h>
