#include "tests/bootloader/BootloaderUiSupport.h"

#include <wx/button.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>

#include <dlfcn.h>

wxProgressDialog* FindProgressDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<wxProgressDialog*>(window))
            return progress;
    return nullptr;
}

bool HasKeyboardFocus(wxWindow* control)
{
    // gtk_widget_is_focus: the focus widget within its toplevel, active or not. The
    // toolkit's library is loaded already; its development headers are not needed.
    using IsFocus = int (*)(void* widget);
    static const auto isFocus = reinterpret_cast<IsFocus>(dlsym(RTLD_DEFAULT, "gtk_widget_is_focus"));
    if (!isFocus) {
        ADD_FAILURE() << "gtk_widget_is_focus not found";
        return false;
    }
    return isFocus(control->GetHandle()) != 0;
}

std::vector<int> ProgressWatcher::Positions() const
{
    std::vector<int> positions;
    for (const Sample& sample : m_samples)
        if (positions.empty() || positions.back() != sample.position)
            positions.push_back(sample.position);
    return positions;
}

void ProgressWatcher::Notify()
{
    wxProgressDialog* progress = FindProgressDialog();
    if (!progress)
        return;
    Sample sample{progress->GetValue(), progress->GetTitle(), progress->GetMessage()};
    if (m_samples.empty() || m_samples.back().position != sample.position ||
        m_samples.back().title != sample.title || m_samples.back().message != sample.message)
        m_samples.push_back(sample);
    if (!m_cancelled && m_cancelWhen && m_cancelWhen(sample)) {
        m_cancelled = true;
        Click(progress, wxID_CANCEL);
    }
}
