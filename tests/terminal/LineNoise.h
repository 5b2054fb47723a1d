// Bytes a faulty line or terminal sends, shared by the console fault tests.
#pragma once

#include <string>

// Binary noise, zero bytes included, without a prompt or "SPACE" (the bytes rise),
// ending in more than one read's worth (1024 bytes) without a zero byte: a zero byte
// drops the rest of the read it comes in, and the terminal's own text that follows
// must not share a read with one.
inline std::string Noise()
{
    std::string bytes;
    for (int round = 0; round < 7; ++round)
        for (int b = 0; b < 256; ++b)
            if (b != '>' && (round < 2 || b != 0))
                bytes.push_back(static_cast<char>(b));
    return bytes;
}
