/*
 * Runs the simulated terminal's restart sequence as a state machine over Mode, with three optional
 * deadlines that the caller reads through NextDeadline and runs through Tick. Received bytes go to
 * Byte: in the banner and application-start windows it waits for a single key, and in the boot
 * loader, upload and console modes it builds lines for BootLoader or Console. Text goes out
 * through TerminalOutput, and the time Emit returns starts the next window, so each window counts
 * from when its text has left. SetMode writes every mode change to the state files. Restart and
 * PortClosed discard queued output and clear all deadlines and the partial line.
 */
#include "sim/Terminal.h"

#include "sim/StateFiles.h"
#include "sim/TerminalOutput.h"

namespace {

const char* const kCrLf = "\r\n";
const char* const kBootLoaderTitle = "Brisvenda boot loader 1.12";
const char* const kAskForSpace = "Press SPACE to enter configuration mode";
const char* const kApplicationRunning = "Application running";

constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kSpace = 0x20;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kTab = 0x09;

} // namespace

Terminal::Terminal(const Options& options, StateFiles& state, TerminalOutput& output)
    : m_options(options), m_state(state), m_output(output), m_console(options, state, output),
      m_bootLoader(options, state, output)
{
    // The mode file shows "off" from construction on, before any port is opened.
    SetMode(Mode::Off);
}

const char* Terminal::ModeName(Mode mode)
{
    switch (mode) {
    case Mode::Off: return "off";
    case Mode::PowerUp: return "power-up";
    case Mode::Banner: return "banner";
    case Mode::BootLoader: return "boot";
    case Mode::Upload: return "upload";
    case Mode::AppStart: return "app-start";
    case Mode::Console: return "console";
    case Mode::Running: return "running";
    }
    // Reached only by a value outside the listed enumerators.
    return "off";
}

void Terminal::SetMode(Mode mode)
{
    m_mode = mode;
    m_state.SetMode(ModeName(mode));
}

void Terminal::PortOpened(TimePoint now)
{
    m_portOpen = true;
    m_state.Event("port opened");
    // Opening the port counts as powering on, so it starts the full restart sequence.
    Restart(now);
}

void Terminal::PortClosed()
{
    m_portOpen = false;
    m_state.Event("port closed");
    m_output.Discard();
    m_deadline.reset();
    m_restartAt.reset();
    m_autoRestartAt.reset();
    ResetLine();
    SetMode(Mode::Off);
}

void Terminal::Restart(TimePoint now)
{
    m_state.Event("restart");
    m_output.Discard();
    m_console.Restart();
    m_restartAt.reset();
    m_autoRestartAt.reset();
    m_deadline.reset();
    ResetLine();
    // With the port closed the terminal stays off, and no power-up wait is set until PortOpened
    // restarts it.
    if (!m_portOpen) {
        SetMode(Mode::Off);
        return;
    }
    SetMode(Mode::PowerUp);
    m_deadline = now + Millis(m_options.restartDelayMs);
}

std::string Terminal::StartupText() const
{
    std::string title;
    switch (m_options.kind) {
    case TerminalKind::Gprs: title = "Brisvenda KXM GPRS"; break;
    case TerminalKind::Wifi: title = "Brisvenda KXM WiFi"; break;
    case TerminalKind::Module: title = m_console.ModuleBanner(); break;
    }
    // For a version-4 terminal this gives CR LF, the title, CR LF, "Firmware 4.07", CR LF, the
    // SPACE prompt and CR LF.
    return std::string(kCrLf) + title + kCrLf + "Firmware " + std::to_string(m_options.version) + ".07" + kCrLf +
           kAskForSpace + kCrLf;
}

std::optional<TimePoint> Terminal::NextDeadline() const
{
    std::optional<TimePoint> next;
    // Gives the earliest of the set waits, or empty when none is set; with the deadline at 100 ms
    // and the auto restart at 50 ms it returns 50 ms.
    for (const std::optional<TimePoint>& t : {m_deadline, m_restartAt, m_autoRestartAt})
        if (t && (!next || *t < *next))
            next = t;
    return next;
}

void Terminal::Postpone(SimClock::duration by)
{
    // Every set wait moves by the same amount, so their order and spacing stay as they were.
    for (std::optional<TimePoint>* t : {&m_deadline, &m_restartAt, &m_autoRestartAt})
        if (*t)
            **t += by;
}

void Terminal::Tick(TimePoint now)
{
    // The firmware restart is checked first, then the auto restart, then the mode's wait. Each
    // restart returns at once because it has just cleared the other waits, and it restarts at the
    // due time rather than now, so a late Tick does not lengthen the next wait.
    if (m_restartAt && *m_restartAt <= now) {
        Restart(*m_restartAt);
        return;
    }
    if (m_autoRestartAt && *m_autoRestartAt <= now) {
        const TimePoint due = *m_autoRestartAt;
        m_state.Event("restart by itself");
        Restart(due);
        return;
    }
    if (!m_deadline || *m_deadline > now)
        return;
    // The text is queued with the due time as notBefore, so a late Tick does not shift it.
    const TimePoint due = *m_deadline;
    m_deadline.reset();
    switch (m_mode) {
    case Mode::PowerUp:
        // Without firmware the banner is skipped and records are taken at once.
        if (m_bootLoader.FirmwareMissing()) {
            m_bootLoader.EnterWaitingData(due);
            SetMode(Mode::Upload);
        } else {
            const TimePoint shown =
                m_output.Emit(std::string(kCrLf) + kBootLoaderTitle + kCrLf + BootLoader::kBanner + kCrLf, due);
            m_state.Event("banner");
            SetMode(Mode::Banner);
            // The boot window starts when the banner's last byte has left, not when it was queued.
            m_deadline = shown + Millis(m_options.bootWindowMs);
        }
        break;
    case Mode::Banner: {
        const TimePoint shown = m_output.Emit(StartupText(), due);
        m_state.Event("application start");
        SetMode(Mode::AppStart);
        m_deadline = shown + Millis(m_options.spaceWindowMs);
        // The auto restart is armed only for a positive setting and counts from the start-up text.
        // The end of the space window does not clear it, so a running application still restarts;
        // only a space clears it.
        if (m_options.autoRestartMs > 0)
            m_autoRestartAt = shown + Millis(m_options.autoRestartMs);
        break;
    }
    case Mode::AppStart:
        m_output.Emit(std::string(kApplicationRunning) + kCrLf, due);
        m_state.Event("application running");
        SetMode(Mode::Running);
        break;
    default:
        break;
    }
}

void Terminal::Byte(unsigned char byte, TimePoint at)
{
    switch (m_mode) {
    case Mode::Banner:
        // Only a CR counts here; any other byte is dropped, not kept for the prompt.
        if (byte == kCarriageReturn) {
            m_deadline.reset();
            ResetLine();
            m_bootLoader.EnterPrompt(at);
            SetMode(Mode::BootLoader);
        }
        break;
    case Mode::AppStart:
        if (byte == kSpace) {
            m_deadline.reset();
            m_autoRestartAt.reset();
            ResetLine();
            m_console.Enter(at);
            SetMode(Mode::Console);
        }
        break;
    case Mode::BootLoader:
    case Mode::Upload:
    case Mode::Console:
        LineByte(byte, at);
        break;
    default:
        break; // not listening
    }
}

void Terminal::ResetLine()
{
    m_line.clear();
    m_overflow = false;
    m_afterCr = false;
}

void Terminal::LineByte(unsigned char byte, TimePoint at)
{
    // The CR flag is read and cleared before anything else, so a CR LF pair counts once only when
    // the two bytes are adjacent. CR LF gives one line, CR CR gives two (the second empty), and CR
    // 'A' LF gives an empty line and then "A".
    const bool afterCr = m_afterCr;
    m_afterCr = false;
    if (byte == kCarriageReturn || byte == kLineFeed) {
        if (byte == kLineFeed && afterCr)
            return; // the LF of CR LF
        m_afterCr = byte == kCarriageReturn;
        CompleteLine(at);
        return;
    }
    // While the line is overflowed it is empty, so backspace removes nothing.
    if (byte == kBackspace || byte == kDelete) {
        if (!m_line.empty())
            m_line.pop_back();
        return;
    }
    // Control bytes other than tab are dropped; bytes from 0x80 up are kept.
    if (byte < kSpace && byte != kTab)
        return; // noise on the line
    if (m_overflow)
        return;
    // Up to kMaxLineLength characters are kept. The next one marks overflow and empties the line,
    // and later characters are ignored until the line ends.
    if (m_line.size() >= kMaxLineLength) {
        m_overflow = true;
        m_line.clear();
        return;
    }
    m_line.push_back(static_cast<char>(byte));
}

void Terminal::CompleteLine(TimePoint at)
{
    // The buffer is emptied before the handler runs, so the next line starts clean whatever the
    // handler does.
    const std::string line = m_line;
    const bool overflow = m_overflow;
    m_line.clear();
    m_overflow = false;
    // Console mode sends lines to the console; BootLoader and Upload modes send them to the boot
    // loader.
    if (m_mode == Mode::Console) {
        if (overflow)
            m_console.LineTooLong(at);
        else
            m_console.HandleLine(line, at);
        return;
    }
    if (overflow) {
        m_bootLoader.LineTooLong(at);
        return;
    }
    TimePoint restartAt{};
    // When HandleLine reports that the new firmware starts, Tick restarts the terminal
    // kNewFirmwareStartMs later: a restart time of 1000 ms gives 1020 ms.
    if (m_bootLoader.HandleLine(line, at, restartAt))
        m_restartAt = restartAt + Millis(kNewFirmwareStartMs);
    // After each line the mode follows the boot loader's own upload state.
    SetMode(m_bootLoader.InUpload() ? Mode::Upload : Mode::BootLoader);
}
