// The window side of the firmware update and the erase of stored downloads: opening
// the port, the progress dialog, and running the boot loader stages (BootloaderEntry,
// BootloaderCommandRun) under it, with their output in the window's log.
//
// A session belongs to one press of Update or Erase, and reaches the window only
// through BootloaderWindow. Every way out goes through End or EndWithMessage, which
// close the progress dialog before anything else and leave the window in its
// not-connected state; a session that is left without either ends itself quietly, so
// the window never stays in the boot loader state. A stage that ends with the user's
// cancel, a timeout or a failed send has already ended the session when it returns.
#pragma once

#include "bootloader/BootloaderCommandRun.h"
#include "bootloader/BootloaderEntry.h"
#include "bootloader/BootloaderStageCallbacks.h"

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstddef>
#include <memory>

class BV7ConfigurationUtility;
class SerialComm;
class wxProgressDialog;

// What a boot loader procedure needs of the window it runs from.
class BootloaderWindow
{
public:
    virtual ~BootloaderWindow() = default;
    virtual SerialComm& Link() = 0;
    // The port name chosen in the window.
    virtual wxString ChosenPort() const = 0;
    // The window's log (bounded, long lines broken).
    virtual void AppendToLog(const wxString& text) = 0;
    // The owner of the progress dialog and the message boxes.
    virtual wxWindow* DialogParent() = 0;
    // Stores the port in use in the settings file.
    virtual void RememberPort() = 0;
    virtual void DisableUpdate() = 0;
    // The port choice, Configure and parameter editing.
    virtual void DisableConfiguration() = 0;
    virtual void SetDisconnectedState() = 0;
    virtual void FocusUpdate() = 0;
};

// The main window as a BootloaderWindow.
class MainWindowForBootloader : public BootloaderWindow
{
public:
    explicit MainWindowForBootloader(BV7ConfigurationUtility& window) : m_window(window) {}
    SerialComm& Link() override;
    wxString ChosenPort() const override;
    void AppendToLog(const wxString& text) override;
    wxWindow* DialogParent() override;
    void RememberPort() override;
    void DisableUpdate() override;
    void DisableConfiguration() override;
    void SetDisconnectedState() override;
    void FocusUpdate() override;

private:
    BV7ConfigurationUtility& m_window;
};

class BootloaderSession
{
public:
    enum class Procedure { Update, Erase };

    BootloaderSession(BootloaderWindow& window, Procedure procedure);
    ~BootloaderSession();
    BootloaderSession(const BootloaderSession&) = delete;
    BootloaderSession& operator=(const BootloaderSession&) = delete;

    // Opens the chosen port and remembers it; disables the controls the procedure
    // needs disabled at once. False when the port failed (the session has ended).
    bool OpenPort();
    // Shows the progress dialog ("Detecting device"), disabling the main window.
    void ShowProgress();
    wxProgressDialog& Progress() { return *m_progress; }
    SerialComm& Link() { return m_window.Link(); }
    BootloaderWindow& Window() { return m_window; }

    // Watches the terminal's output until its boot loader offers its prompt, or shows
    // that it still waits for an image. Runs until the user cancels.
    BootloaderEntry::Outcome Detect();
    // Sends one command and waits for its completion text within the time limit;
    // the time limit ends the session with "Timeout programming firmware.".
    BootloaderCommandRun::Outcome RunCommand(const wxString& word, const wxString& completion);
    // The output gathered by the last stage.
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
    // The stages' progress goes to the dialog, their output to the log.
    BootloaderStageCallbacks StageCallbacks();
    void SetFinalFocus();

    BootloaderWindow& m_window;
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
