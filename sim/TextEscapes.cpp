/*
 * Turns backslash escapes into bytes in one left-to-right pass and copies everything else
 * unchanged. Each escape consumes its backslash and the characters after it, so a decoded byte is
 * never read again as the start of another escape.
 */
#include "sim/TextEscapes.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string UnescapeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash at the very end is copied as it is.
        if (c != '\\' || i + 1 >= text.size()) {
            out.push_back(c);
            continue;
        }
        const char next = text[i + 1];
        switch (next) {
        case 'r': out.push_back('\r'); ++i; break;
        case 'n': out.push_back('\n'); ++i; break;
        case 't': out.push_back('\t'); ++i; break;
        case '0': out.push_back('\0'); ++i; break;
        case '\\': out.push_back('\\'); ++i; break;
        case 'x':
            // \x takes exactly two hex digits, so "\x7f" gives byte 127. With fewer digits only
            // the backslash is copied here, and the rest is copied as plain text on later passes.
            if (i + 3 < text.size() && HexValue(text[i + 2]) >= 0 && HexValue(text[i + 3]) >= 0) {
                out.push_back(static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3])));
                i += 3;
            } else {
                out.push_back(c);
            }
            break;
        default:
            // For an unknown escape only the backslash is copied here, and the next character is
            // handled on the next pass, so "\q" stays "\q".
            out.push_back(c);
            break;
        }
    }
    return out;
}
