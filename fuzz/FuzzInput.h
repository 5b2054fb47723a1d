// Turning fuzzer bytes into the texts the program's parsers take.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes as the serial link delivers them: each byte one ISO-8859-1 character.
inline wxString Latin1Text(const std::uint8_t* data, std::size_t size)
{
    wxString text;
    for (std::size_t i = 0; i < size; ++i)
        text += wxUniChar(static_cast<unsigned int>(data[i]));
    return text;
}

// Splits the input at the first zero byte into two texts (a second input for
// parsers that take two, such as an answer and the command it answers).
inline void SplitAtZero(const std::uint8_t* data, std::size_t size, wxString& first, wxString& second)
{
    std::size_t i = 0;
    while (i < size && data[i] != 0)
        ++i;
    first = Latin1Text(data, i);
    second = i < size ? Latin1Text(data + i + 1, size - i - 1) : wxString();
}

// A text 512 times over: lets short inputs stand for a terminal that floods the line.
inline wxString Repeated(const wxString& text)
{
    wxString result;
    result.reserve(text.length() * 512);
    for (int i = 0; i < 512; ++i)
        result += text;
    return result;
}
