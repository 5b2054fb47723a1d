// Memory of the console stages while a terminal floods the line: 64 MiB of text
// without "SPACE" or a prompt fed to the detection step, and to the answer of a
// console command, in the pieces one read brings on a pseudo-terminal (64 KiB). Prints
// the growth of the process's resident size for each, and for keeping the whole text
// as the plain loop would (for comparison).
#include "terminal/ConsoleExchange.h"
#include "terminal/TerminalDetector.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr size_t kPiece = 64 * 1024;
constexpr size_t kTotal = 64 * 1024 * 1024;

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return -1;
}

void Measure(const char* what, const std::function<void(const wxString&)>& feed)
{
    wxString piece;
    while (piece.length() < kPiece)
        piece += "12:00:01 CAN C idle, waiting for the vehicle bus; no downloads pending\r\n";
    piece.Truncate(kPiece);
    const long before = ResidentKiB();
    long peak = before;
    for (size_t fed = 0; fed < kTotal; fed += kPiece) {
        feed(piece);
        if ((fed / kPiece) % 64 == 0) {
            const long now = ResidentKiB();
            if (now > peak)
                peak = now;
        }
    }
    std::printf("%-40s resident size grew by %8ld KiB while 64 MiB went through\n", what, peak - before);
}

} // namespace

int main()
{
    {
        TerminalDetector detector(0);
        std::uint32_t tick = 0;
        Measure("detection step", [&](const wxString& piece) { detector.Feed(piece, tick += 10); });
    }
    {
        ConsoleAnswer answer;
        Measure("answer of a console command", [&](const wxString& piece) {
            answer.SettleLineEnds();
            answer.Append(piece);
        });
    }
    {
        wxString whole;
        Measure("whole text kept (the plain loop)", [&](const wxString& piece) { whole += piece; });
    }
    return 0;
}
