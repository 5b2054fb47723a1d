// The process entry: the toolkit's standard application entry for this platform.
#include "app/BV7ConfigToolApp.h"

wxIMPLEMENT_APP(BV7ConfigToolApp);
