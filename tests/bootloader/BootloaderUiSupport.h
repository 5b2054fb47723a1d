// Helpers for the boot loader tests in the real window: answering the modal dialogs
// (file dialog, message boxes) through the toolkit's testing hook, and watching or
// cancelling the progress dialog the way a user would.
#pragma once

#include "tests/support/GuiTestSupport.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

class wxProgressDialog;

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

// Looks at the progress dialog while a procedure runs (its updates let the toolkit
// run timers) and notes every change of position, title and message. A condition
// can press its Cancel button, once, the way a user would.
class ProgressWatcher : public wxTimer
{
public:
    struct Sample
    {
        int position;
        wxString title;
        wxString message;
    };

    ProgressWatcher() { Start(1); }
    ~ProgressWatcher() override { Stop(); }

    void CancelWhen(std::function<bool(const Sample&)> condition) { m_cancelWhen = std::move(condition); }
    bool Cancelled() const { return m_cancelled; }
    const std::vector<Sample>& Samples() const { return m_samples; }
    // The positions seen, each once, in order.
    std::vector<int> Positions() const;

    void Notify() override;

private:
    std::vector<Sample> m_samples;
    std::function<bool(const Sample&)> m_cancelWhen;
    bool m_cancelled = false;
};

// The dialog the procedures show, or null.
wxProgressDialog* FindProgressDialog();
// Whether control has the keyboard focus of its window. Asked of the window itself,
// not of the display server, so it holds while another test's window is active.
bool HasKeyboardFocus(wxWindow* control);
