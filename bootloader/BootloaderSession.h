// What the firmware update and the erase of stored downloads share, run from the
// main window: opening the port, the progress dialog, catching the boot loader after
// a restart (detection) and running one boot loader command to its completion text.
//
// A session belongs to one press of Update or Erase. Every way out goes through
// End or EndWithMessage, which close the progress dialog before anything else and
// leave the window in its not-connected state; a session that is left without either
// ends itself quietly, so the window never stays in the boot loader state. A stage
// that ends with the user's cancel, a timeout or a failed send has already ended the
// session when it returns.
#pragma once

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstddef>
#include <memory>

class BV7ConfigurationUtility;
class wxProgressDialog;

class BootloaderSession
{
public:
    enum class Procedure { Update, Erase };
    enum class DetectionResult { PromptReached, WaitingForData, Over };
    enum class CommandResult { Completed, Over };

    BootloaderSession(BV7ConfigurationUtility& window, Procedure procedure);
    ~BootloaderSession();
    BootloaderSession(const BootloaderSession&) = delete;
    BootloaderSession& operator=(const BootloaderSession&) = delete;

    // Opens the chosen port and remembers it; disables the controls the procedure
    // needs disabled at once. False when the port failed (the session has ended).
    bool OpenPort();
    // Shows the progress dialog ("Detecting device"), disabling the main window.
    void ShowProgress();
    wxProgressDialog& Progress() { return *m_progress; }

    // Watches the terminal's output until its boot loader offers its prompt, or shows
    // that it still waits for an image. Runs until the user cancels.
    DetectionResult Detect();
    // Sends one command and waits for its completion text within the time limit.
    CommandResult RunCommand(const wxString& word, const wxString& completion);
    // The output gathered by the last stage (for detection: since the buffer was last
    // cleared; for a command: since the command, its first echo removed).
    const wxString& Gathered() const { return m_gathered; }

    // Ways out: the dialog closes, the window goes to its not-connected state, then
    // the message (if any) is shown; then the update gives its button the focus, and
    // the erase gives the focus back to the control that had it.
    void End();
    // The same, but the keyboard focus stays where it is (the image file was refused).
    void EndKeepingFocus();
    void EndWithMessage(const wxString& message, const wxString& caption, long icon);
    bool Ended() const { return m_ended; }

    // Shows the terminal's output in the window's log, up to a limit per procedure;
    // beyond it a note says that the rest is left out, once.
    void AppendToLog(const wxString& text);
    // Shows acknowledgements of records in the log. They do not count against the
    // limit: an upload of any size shows them all (the window's log keeps its own
    // bound).
    void AppendAcknowledgements(const wxString& text);

private:
    void SetFinalFocus();

    BV7ConfigurationUtility& m_window;
    Procedure m_procedure;
    std::unique_ptr<wxProgressDialog> m_progress;
    wxString m_gathered;
    // The erase leaves the keyboard focus where it was. The toolkit takes it from the
    // main window while the progress dialog disables it, so it is given back.
    wxWeakRef<wxWindow> m_focusBefore;
    bool m_ended = false;
    std::size_t m_logged = 0;
    bool m_logCut = false;
};
