// bv7cli's parameter file: a VIEW reply and a file (split at the first zero byte).
// Checks, against what the program promises:
// - a file that Parse refuses names a line that exists;
// - what Plan sends is in the order of Write for this terminal, names only what
//   Write sends to it, never a masked value, and only what the line can carry;
// - a file made by read from a reply its rule set accepts goes back unchanged, with
//   the secrets masked or shown; masked, it sends no PIN or password of its own.
#include "terminal/ParameterFile.h"
#include "terminal/ParameterTable.h"
#include "terminal/RuleSets.h"
#include "terminal/WriteSequence.h"

#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

unsigned LineCount(const wxString& text)
{
    return static_cast<unsigned>(text.Freq('\n')) + 1;
}

bool Plans(const wxString& file, const wxString& reply, std::vector<ParameterLine>& lines)
{
    std::vector<ParameterFile::Entry> entries;
    ParameterFile::Problem problem;
    if (!ParameterFile::Parse(file, entries, problem)) {
        Check(problem.line >= 1 && problem.line <= LineCount(file));
        return false;
    }
    if (!ParameterFile::Plan(entries, reply, lines, problem)) {
        Check(problem.line >= 1 && problem.line <= LineCount(file));
        Check(lines.empty());
        return false;
    }
    return true;
}

// The lines keep Write's order for this terminal: each name's place in Write's own
// sequence never goes back.
void CheckSent(const std::vector<ParameterLine>& lines, const ViewReply& terminal)
{
    WriteInput probe;
    probe.terminalVersion = terminal.version.value_or(wxString());
    probe.isWifiTerminal = terminal.isWifiTerminal;
    probe.isModuleTerminal = terminal.isModuleTerminal;
    probe.hasRoaming = terminal.hasRoaming;
    probe.networks.resize(1);
    const std::vector<ParameterLine> order = WriteSequence(probe);
    std::size_t place = 0;
    for (const ParameterLine& line : lines) {
        while (place < order.size() && order[place].name != line.name)
            ++place;
        Check(place < order.size());
        Check(line.value != "********");
        Check(line.value.find_first_of("\r\n") == wxString::npos);
        for (const wxUniChar c : line.value)
            Check(c.GetValue() <= 0xFF && c.GetValue() != 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wxString reply;
    wxString file;
    SplitAtZero(data, size, reply, file);

    const ViewReply terminal = ParseViewReply(reply);
    std::vector<ParameterLine> lines;
    if (Plans(file, reply, lines))
        CheckSent(lines, terminal);

    if (JudgeReply(terminal, terminal.version.value_or(wxString())).kind != ReplyVerdictKind::Accept)
        return 0;
    for (const bool masked : {true, false}) {
        std::vector<ParameterLine> back;
        Check(Plans(ParameterFile::Format(reply, masked), reply, back));
        CheckSent(back, terminal);
        if (masked) {
            for (const ParameterLine& line : back)
                Check((line.name != Parameter::kPin && line.name != Parameter::kPassword) || line.value.empty());
        }
    }
    return 0;
}
