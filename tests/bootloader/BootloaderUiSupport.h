// Helpers for the boot loader tests in the real window: answering the modal dialogs
// (file dialog, message boxes) through the toolkit's testing hook, and watching or
// cancelling the progress dialog the way a user would.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

class wxProgressDialog;

// The testing hook, with its failures reported to the test, and a dialog nobody
// expected answered with Cancel instead of being shown (it would wait for ever).
class TestDialogHook : public wxTestingModalHook
{
public:
    TestDialogHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func) {}

protected:
    int Enter(wxDialog* dialog) override
    {
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS TestDialogHook

// Runs code during which no modal dialog may appear (one that does fails the test and
// is answered with Cancel).
#define EXPECT_NO_DIALOG(code)                              \
    do {                                                    \
        TestDialogHook noDialogHook(__FILE__, __LINE__, ""); \
        code;                                               \
    } while (false)

// A message box with this text, caption and icon, answered with OK. The extended
// text is checked when one is given.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    ExpectMessage(const wxString& message, const wxString& caption, long icon,
                  const wxString& extended = wxString())
        : m_message(message), m_caption(caption), m_icon(icon), m_extended(extended)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        EXPECT_TRUE(dialog->GetMessageDialogStyle() & m_icon) << "icon of " << m_message;
        if (!m_extended.empty()) {
            EXPECT_EQ(dialog->GetExtendedMessage(), m_extended);
        }
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "message box \"" + m_message + "\""; }

private:
    wxString m_message;
    wxString m_caption;
    long m_icon;
    wxString m_extended;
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
// Presses a button the way a click does: its event goes up to the window's table.
void Click(wxWindow* button);
