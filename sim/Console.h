// The application's configuration console: the commands "VIEW", name=value, "SAVE"
// and "DEFAULT", each answered with the prompt ">".
//
// Writes change the working values; "SAVE" stores them (the state file) and a
// restart brings back what was stored, so an unsaved write is lost. "DEFAULT" puts
// back the terminal's own defaults and stores them. Command lines are echoed when
// echo is on; every answer waits the configured delay.
#pragma once

#include "sim/Options.h"
#include "sim/SimClock.h"
#include "sim/TerminalParameters.h"

#include <string>

class StateFiles;
class TerminalOutput;

class Console
{
public:
    static constexpr const char* kPrompt = ">";
    static constexpr const char* kView = "VIEW";
    static constexpr const char* kSave = "SAVE";
    static constexpr const char* kDefault = "DEFAULT";
    static constexpr const char* kUnknownCommand = "Unknown command";
    static constexpr const char* kLineTooLong = "Line too long";

    Console(const Options& options, StateFiles& state, TerminalOutput& output);

    // A restart: the working values become the stored ones.
    void Restart();
    // The space was pressed: the console starts with its prompt.
    void Enter(TimePoint at);
    void HandleLine(const std::string& line, TimePoint at);
    void LineTooLong(TimePoint at);

    // The module banner this terminal shows in its start-up text and VIEW reply,
    // empty for a GPRS or WiFi terminal.
    std::string ModuleBanner() const;
    const TerminalParameters& Stored() const { return m_stored; }

private:
    void Answer(const std::string& line, const std::string& body, TimePoint at);
    void Store();

    const Options& m_options;
    StateFiles& m_state;
    TerminalOutput& m_output;
    TerminalModel m_model;
    TerminalParameters m_stored;
    TerminalParameters m_working;
};
