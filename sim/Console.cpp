/*
 * Holds two parameter sets: m_stored, which Store writes to the state file, and m_working, which
 * commands change and Restart resets from m_stored. The constructor builds the stored set from the
 * model's initial values, then the saved text when keepState is on, then the option overrides, in
 * that order, so the overrides win. HandleLine answers through Answer, which adds the echo, the
 * delay and the prompt.
 */
#include "sim/Console.h"

#include "sim/StateFiles.h"
#include "sim/TerminalOutput.h"

namespace {

const char* const kCrLf = "\r\n";

TerminalModel ModelOf(const Options& o)
{
    // Only kind, version and roaming carry over into the model.
    TerminalModel m;
    m.kind = o.kind;
    m.version = o.version;
    m.roaming = o.roaming;
    return m;
}

} // namespace

Console::Console(const Options& options, StateFiles& state, TerminalOutput& output)
    : m_options(options), m_state(state), m_output(output), m_model(ModelOf(options))
{
    m_stored = TerminalParameters::Initial(m_model, options.networks, options.networksGiven);
    if (options.keepState)
        m_stored.LoadStoredText(state.LoadParameters());
    for (const auto& [name, value] : options.params)
        m_stored.Override(name, value);
    m_working = m_stored;
    // It is saved at once, so the state file holds the starting values even before any SAVE.
    m_state.SaveParameters(m_stored.StoredText());
}

void Console::Restart()
{
    m_working = m_stored;
}

std::string Console::ModuleBanner() const
{
    if (m_model.kind != TerminalKind::Module)
        return {};
    // Version 3 gives the firmware text 3.07; a moduleBanner of "ukxm" picks the shorter banner.
    const std::string firmware = std::to_string(m_model.version) + ".07";
    return m_options.moduleBanner == "ukxm" ? "Brisvenda uKXM v" + firmware : "Brisvenda KXM Module v" + firmware;
}

void Console::Store()
{
    m_stored = m_working;
    m_state.SaveParameters(m_stored.StoredText());
}

void Console::Enter(TimePoint at)
{
    m_state.Event("console");
    m_output.Emit(std::string(kCrLf) + "Configuration mode" + kCrLf + kPrompt, at + Millis(m_options.delayMs));
}

void Console::Answer(const std::string& line, const std::string& body, TimePoint at)
{
    std::string answer;
    if (m_options.echo)
        answer = line + kCrLf;
    // Every answer ends with the prompt, even one with an empty body.
    answer += body + kPrompt;
    m_output.Emit(answer, at + Millis(m_options.delayMs));
}

void Console::LineTooLong(TimePoint at)
{
    if (m_options.silentConsole)
        return;
    m_state.Event("line too long");
    // With echo on, the empty line echoes as a bare CRLF before the message.
    Answer("", std::string(kLineTooLong) + kCrLf, at);
}

void Console::HandleLine(const std::string& line, TimePoint at)
{
    // A silent console drops every line, unanswered and unlogged.
    if (m_options.silentConsole)
        return;
    if (line.empty()) {
        Answer(line, "", at);
        return;
    }
    if (line == kView) {
        m_state.Event("VIEW");
        std::string body;
        const std::string banner = ModuleBanner();
        if (!banner.empty())
            body += banner + kCrLf;
        for (const std::string& l : m_working.ViewLines()) {
            // The name is the text before '='; a line without one is matched as a whole.
            const std::string name = l.substr(0, l.find('='));
            if (m_options.omitted.count(name) == 0)
                body += l + kCrLf;
        }
        // Added lines follow the stored ones and are not filtered.
        for (const std::string& l : m_options.addedLines)
            body += l + kCrLf;
        Answer(line, body, at);
        return;
    }
    if (line == kSave) {
        Store();
        m_state.Event("SAVE");
        Answer(line, "", at);
        return;
    }
    if (line == kDefault) {
        const std::string version = m_working.Value("VERSION");
        // Defaults replace every working value, unsaved ones included, and are stored at once.
        m_working = TerminalParameters::Defaults(m_model);
        // The version belongs to the firmware, not to the settings: it stays.
        for (const auto& [name, value] : m_options.params)
            if (name == "VERSION")
                m_working.Override(name, value);
        Store();
        m_state.Event("DEFAULT");
        Answer(line, "", at);
        return;
    }
    const size_t eq = line.find('=');
    // eq > 0 turns "=x" into an unknown command; splitting at the first '=' gives "A=b=c" the
    // value "b=c" and "A=" an empty value.
    if (eq != std::string::npos && eq > 0) {
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        std::string error;
        // Names in the refused set are answered as invalid without reaching Write.
        if (m_options.refused.count(name) != 0)
            error = TerminalParameters::kInvalidValue;
        else
            error = m_working.Write(name, value);
        // Values are left out: some are secrets.
        m_state.Event(error.empty() ? "set " + name : "refused " + name + ": " + error);
        Answer(line, error.empty() ? std::string() : error + kCrLf, at);
        return;
    }
    m_state.Event("unknown command");
    Answer(line, std::string(kUnknownCommand) + kCrLf, at);
}
