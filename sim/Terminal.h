// The terminal as a whole: what it does after a restart, and where the bytes it
// receives go.
//
// Restart sequence: a short pause (power-up), then the boot loader's banner "Press
// ENTER to enter boot loader"; a carriage return within the boot window gives the
// boot loader's prompt. Otherwise the application starts: its start-up text (with
// the module banner for a module terminal) asks for SPACE, and a space gives the
// console prompt; no prompt before the space. No space within its window: the
// application runs and ignores the line (with --auto-restart-ms it restarts by
// itself a while after its start-up text). A terminal without firmware prints
// "Waiting data." instead of the banner and takes records at once.
//
// Lines end with CR or LF (CR LF counts once); backspace and DEL take back a
// character; other control bytes are ignored; a line longer than kMaxLineLength is
// dropped whole and answered with an error.
#pragma once

#include "sim/BootLoader.h"
#include "sim/Console.h"
#include "sim/Options.h"
#include "sim/SimClock.h"

#include <optional>
#include <string>

class StateFiles;
class TerminalOutput;

class Terminal
{
public:
    enum class Mode { Off, PowerUp, Banner, BootLoader, Upload, AppStart, Console, Running };

    static constexpr size_t kMaxLineLength = 520; // the longest S-record is 514 characters
    static constexpr double kNewFirmwareStartMs = 20;

    Terminal(const Options& options, StateFiles& state, TerminalOutput& output);

    void PortOpened(TimePoint now);
    void PortClosed();
    void Restart(TimePoint now);
    void Byte(unsigned char byte, TimePoint at);
    // Runs what is due at `now`.
    void Tick(TimePoint now);
    std::optional<TimePoint> NextDeadline() const;
    // Moves every wait's end later by `by` (time the terminal stood waiting for its
    // line to take its text does not count against the windows that follow the text).
    void Postpone(SimClock::duration by);

    Mode GetMode() const { return m_mode; }
    static const char* ModeName(Mode mode);
    void SetFirmwareMissing(bool missing) { m_bootLoader.SetFirmwareMissing(missing); }

private:
    void SetMode(Mode mode);
    void LineByte(unsigned char byte, TimePoint at);
    void CompleteLine(TimePoint at);
    void ResetLine();
    std::string StartupText() const;

    const Options& m_options;
    StateFiles& m_state;
    TerminalOutput& m_output;
    Console m_console;
    BootLoader m_bootLoader;

    Mode m_mode = Mode::Off;
    bool m_portOpen = false;
    std::optional<TimePoint> m_deadline;  // the end of the current mode's wait
    std::optional<TimePoint> m_restartAt; // the new firmware starts
    std::optional<TimePoint> m_autoRestartAt;

    std::string m_line;
    bool m_overflow = false;
    bool m_afterCr = false;
};
