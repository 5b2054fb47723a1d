#include "tests/bootloader/BootloaderUiSupport.h"

#include <wx/button.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>

wxProgressDialog* FindProgressDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<wxProgressDialog*>(window))
            return progress;
    return nullptr;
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
