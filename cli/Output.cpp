/*
 * Writes text in the locale's encoding, falls back to UTF-8 when non-empty text converts to
 * nothing, and flushes after every write so that messages appear in order.
 */
#include "cli/Output.h"

#include <unistd.h>

namespace Output {

void Write(std::FILE* stream, const wxString& text)
{
    const wxScopedCharBuffer local = text.mb_str();
    if (text.empty() || local.length() > 0)
        std::fputs(local.data(), stream);
    else
        std::fputs(text.utf8_str().data(), stream);
    std::fflush(stream);
}

void Message(const wxString& text)
{
    Write(stderr, text + "\n");
}

bool IsTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

} // namespace Output
