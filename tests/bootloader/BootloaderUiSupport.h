// Helpers for the boot loader tests in the real window: answering the modal dialogs
// (file dialog, message boxes) through the toolkit's testing hook, and watching or
// cancelling the progress dialog the way a user would.
#pragma once

#include "tests/support/GuiTestSupport.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/progdlg.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

// A refusal of the image file: "Error" box with this text and this secondary text.
class ExpectRefusal : public wxExpectModalBase<wxMessageDialog, ExpectRefusal>
{
public:
    ExpectRefusal(const wxString& message, const wxString& detail) : m_message(message), m_detail(detail)
    {
        m_description = "refusal \"" + message + "\"";
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetExtendedMessage(), m_detail);
        EXPECT_EQ(dialog->GetCaption(), "Error");
        EXPECT_EQ(dialog->GetMessageDialogStyle() & wxICON_MASK, wxICON_ERROR);
        return wxID_OK;
    }

private:
    wxString m_message;
    wxString m_detail;
};

// The firmware file dialog: notes the file name it proposes, then chooses `path`
// (or is cancelled when path is empty).
class ChooseFile : public wxExpectModalBase<wxFileDialog, ChooseFile>
{
public:
    ChooseFile(const wxString& path, wxString* proposed = nullptr) : m_path(path), m_proposed(proposed) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), "Select firmware file");
        EXPECT_EQ(dialog->GetWildcard(), "*.mhx");
        EXPECT_TRUE(dialog->HasFlag(wxFD_FILE_MUST_EXIST));
        if (m_proposed)
            *m_proposed = dialog->GetFilename();
        if (m_path.empty())
            return wxID_CANCEL;
        dialog->SetPath(m_path);
        // GTK's chooser takes a new path in the background: let it settle.
        for (int i = 0; i < 200 && dialog->GetPath() != m_path; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        EXPECT_EQ(dialog->GetPath(), m_path);
        return wxID_OK;
    }

private:
    wxString m_path;
    wxString* m_proposed;
};

// Watches the progress dialog while a procedure runs. Every position the dialog's
// bar takes is noted the moment it is set, with the dialog's title at that moment
// (the toolkit reports the change of the bar as it happens; the procedures let the
// toolkit run only at their dialog updates, so sampling alone would miss positions
// that are shown while a procedure waits). A timer, which runs at those updates,
// finds the dialog, notes the messages it shows and presses Cancel, once, when a
// condition holds, the way a user would.
class ProgressWatcher : public wxTimer
{
public:
    struct Sample
    {
        int position;
        wxString title;
    };

    ProgressWatcher() { StartOnce(1); }
    ~ProgressWatcher() override;

    void CancelWhen(std::function<bool(const Sample&)> condition) { m_cancelWhen = std::move(condition); }
    // Called at once for every new position (from inside the dialog's update).
    void OnPosition(std::function<void(const Sample&)> action) { m_onPosition = std::move(action); }
    bool Cancelled() const { return m_cancelled; }
    // Every position set, in order (a repeated position once).
    const std::vector<Sample>& Samples() const { return m_samples; }
    std::vector<int> Positions() const;
    // The messages the dialog showed, in order.
    const std::vector<wxString>& Messages() const { return m_messages; }

    void Notify() override;

private:
    static void OnFractionChanged(void* bar, void* property, void* watcher);
    static void OnBarDestroyed(void* bar, void* watcher);
    void Note();
    void Look();

    wxProgressDialog* m_dialog = nullptr;
    wxWindow* m_gauge = nullptr;
    std::vector<Sample> m_samples;
    std::vector<wxString> m_messages;
    std::function<bool(const Sample&)> m_cancelWhen;
    std::function<void(const Sample&)> m_onPosition;
    bool m_cancelled = false;
};

// Whether control has the keyboard focus of its window. Asked of the window itself,
// not of the display server, so it holds while another test's window is active.
bool HasKeyboardFocus(wxWindow* control);
