// Helpers for the GUI tests: modal dialogs answered
// by expectations (an unexpected one fails the test and is cancelled, so the run
// never blocks), toolkit assertions turned into test failures, and a way to drive a
// dialog through a real modal run.
#pragma once

#define wxTEST_DIALOG_HOOK_CLASS GtestModalHook
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/progdlg.h>

class GtestModalHook : public wxTestingModalHook
{
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dialog) override
    {
        const int result = wxTestingModalHook::Enter(dialog);
        return result == wxID_NONE ? wxID_CANCEL : result;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message; }
};

// While it lives, any modal dialog fails the test.
class NoModalDialogs
{
public:
    NoModalDialogs() : m_hook(__FILE__, __LINE__, "NoModalDialogs") {}
    ~NoModalDialogs() { m_hook.CheckUnmetExpectations(); }

private:
    GtestModalHook m_hook;
};

// Answers a message box after checking its text, caption and kind.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    ExpectMessage(const wxString& message, const wxString& caption, long icon, int answer)
        : m_message(message), m_caption(caption), m_icon(icon), m_answer(answer)
    {
        m_description = "message box \"" + message + "\"";
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        EXPECT_EQ(dialog->GetMessageDialogStyle() & wxICON_MASK, m_icon) << m_message;
        return m_answer;
    }

private:
    wxString m_message;
    wxString m_caption;
    long m_icon;
    int m_answer;
};

// Toolkit assertions (a bad sizer flag, EndModal on a dialog that is not modal)
// fail the current test instead of opening the assertion dialog.
class AssertionsFailTests
{
public:
    AssertionsFailTests() { m_previous = wxSetAssertHandler(&Report); }
    ~AssertionsFailTests() { wxSetAssertHandler(m_previous); }

private:
    static void Report(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg)
    {
        ADD_FAILURE() << "wx assertion " << cond << " (" << msg << ") in " << func << " at " << file << ":"
                      << line;
    }
    wxAssertHandler_t m_previous = nullptr;
};

// The progress dialog a procedure shows, if one is up.
inline wxProgressDialog* FindProgressDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<wxProgressDialog*>(window))
            return progress;
    return nullptr;
}

// Presses a button the way a click does: its command event, from the button.
inline void Click(wxWindow* parent, wxWindowID id)
{
    wxWindow* button = parent->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Shows the dialog modally for real and runs `step` inside its modal loop; what
// the step leaves open is cancelled. Returns the result of the modal run.
template <class Step>
int RunModal(wxDialog& dialog, Step step)
{
    dialog.CallAfter([&dialog, step] {
        step();
        if (dialog.IsModal())
            dialog.EndModal(wxID_ABORT);
    });
    return dialog.ShowModal();
}
