// The log's masking of secrets, as a property: nothing of a "PIN" or "PASSWORD"
// value or of the PASS token of an "ID" line survives.
//
// The input is a recipe for a terminal output. Secret values are made of input bytes
// behind a character that input text can never hold (U+2603), so the masked text
// must not hold it at all. Around them: any text, line ends of every kind, other
// names, other tokens. An input that starts with 0xFF is instead taken as text
// itself, for the properties that hold for any text.
#include "terminal/LogMask.h"
#include "terminal/ReplyLines.h"

#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <cstring>

namespace {

const wxUniChar kSecret(0x2603);

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

class Recipe
{
public:
    Recipe(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    unsigned Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Up to `max` bytes of text, without the characters given.
    wxString Text(unsigned max, const char* without)
    {
        const unsigned length = Byte() % (max + 1);
        wxString text;
        for (unsigned i = 0; i < length && More(); ++i) {
            const unsigned c = Byte();
            if (c < 0x80 && std::strchr(without, static_cast<char>(c)) && c != 0)
                continue;
            text += wxUniChar(c);
        }
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

wxString LineEnd(unsigned choice)
{
    static const char* const kEnds[] = {"\r\n", "\n", "\r", "\n\n", "\r\r\n"};
    return kEnds[choice % 5];
}

// The sequence of line end characters of a text.
wxString LineEnds(const wxString& text)
{
    wxString ends;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        if (*it == '\r' || *it == '\n')
            ends += *it;
    return ends;
}

void CheckAnyText(const wxString& text, const wxString& shown)
{
    Check(LineEnds(shown) == LineEnds(text));
    Check(MaskSecrets(shown) == shown);
    // Every PIN and PASSWORD line shows its value masked (or empty).
    for (const wxString& line : SplitReplyLines(shown)) {
        wxString name, value;
        if (SplitNameValue(line, name, value) && (name == "PIN" || name == "PASSWORD"))
            Check(value.empty() || value == "********");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0 && data[0] == 0xFF) {
        const wxString text = Latin1Text(data + 1, size - 1);
        CheckAnyText(text, MaskSecrets(text));
        return 0;
    }
    Recipe recipe(data, size);
    wxString text;
    while (recipe.More()) {
        const unsigned what = recipe.Byte() % 4;
        if (what == 0) {
            text += recipe.Text(40, ""); // anything, line ends included
            continue;
        }
        // A secret starts a line.
        if (!text.empty())
            text += LineEnd(recipe.Byte());
        if (what == 1 || what == 2) {
            text += what == 1 ? "PIN=" : "PASSWORD=";
            text += kSecret + recipe.Text(20, "\r\n");
        } else {
            text += "ID=";
            for (unsigned tokens = recipe.Byte() % 6; tokens > 0; --tokens) {
                const unsigned kind = recipe.Byte();
                if (kind % 3 == 0)
                    text += "PASS=" + wxString(kSecret) + recipe.Text(12, " \r\n");
                else
                    text += recipe.Text(12, " \r\n"); // any other token, "=" or not
                text += wxString(' ', 1 + kind % 3);
            }
        }
        text += LineEnd(recipe.Byte());
    }
    const wxString shown = MaskSecrets(text);
    Check(shown.find(kSecret) == wxString::npos);
    CheckAnyText(text, shown);
    return 0;
}
