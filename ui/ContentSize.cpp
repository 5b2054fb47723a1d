#include "ui/ContentSize.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
// The character GTK shows for each character of a masked entry (its first choice).
constexpr wxChar kMaskDot = 0x25CF;
} // namespace

wxSize AtLeast(const wxSize& layout, const wxSize& needed)
{
    return wxSize(std::max(layout.x, needed.x), std::max(layout.y, needed.y));
}

wxSize TextFieldSize(wxTextCtrl* field, const wxString& text)
{
    const wxString shown = field->HasFlag(wxTE_PASSWORD) ? wxString(kMaskDot, text.length()) : text;
    // The width only: the field's own height already fits its line.
    return wxSize(field->GetSizeFromTextSize(field->GetTextExtent(shown)).x, wxDefaultCoord);
}

wxSize ContentSize(wxWindow* control)
{
    if (auto* field = dynamic_cast<wxTextCtrl*>(control)) {
        if (field->IsMultiLine())
            return wxDefaultSize;
        return TextFieldSize(field, field->GetValue());
    }
    if (dynamic_cast<wxButton*>(control) || dynamic_cast<wxChoice*>(control) ||
        dynamic_cast<wxStaticText*>(control) || dynamic_cast<wxCheckBox*>(control))
        return control->GetBestSize();
    return wxDefaultSize;
}

void GrowTo(wxWindow* control, const wxSize& needed)
{
    // What the sizer gives the control: its layout size, its best size where the
    // layout leaves the default.
    const wxSize layout = control->GetEffectiveMinSize();
    const wxSize grown = AtLeast(layout, needed);
    if (grown != layout)
        control->SetMinSize(grown);
}

void GrowToLabels(wxButton* button, const std::vector<wxString>& labels)
{
    const wxString current = button->GetLabel();
    wxSize widest = button->GetBestSize();
    for (const wxString& label : labels) {
        button->SetLabel(label);
        widest = AtLeast(widest, button->GetBestSize());
    }
    button->SetLabel(current);
    GrowTo(button, widest);
}

void GrowToContent(wxWindow* window)
{
    for (wxWindow* control : window->GetChildren()) {
        if (control->IsTopLevel())
            continue;
        GrowTo(control, ContentSize(control));
        GrowToContent(control);
    }
}
