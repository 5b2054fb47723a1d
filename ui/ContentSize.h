// Control sizes that never cut a control's content off. The windows' layouts give
// some controls fixed pixel widths; this toolkit's theme and longer translations
// can need more. A control keeps its layout size where that is enough and otherwise
// gets what its content needs; the windows' smallest sizes follow through their
// sizers.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxButton;
class wxTextCtrl;
class wxWindow;

// The larger of `layout` and `needed` in each direction (a direction where
// `needed` is -1 asks for nothing).
wxSize AtLeast(const wxSize& layout, const wxSize& needed);

// What `control` needs to show its content whole: for a button, choice, label or
// check box its best size (its label, its longest item); for a one-line text field
// its text as the field shows it (a dot a character where it masks) inside the
// field's frame, a width only. (A text field's best size on this toolkit is a fixed
// default width whatever it holds, so it says nothing about its content.) Controls
// whose content scrolls by design (multi-line text, lists) and containers need
// nothing: wxDefaultSize.
wxSize ContentSize(wxWindow* control);

// The size `field` needs to show `text` whole, as it shows it (a dot a character
// where it masks), inside its frame: a width only.
wxSize TextFieldSize(wxTextCtrl* field, const wxString& text);

// Gives `control` at least `needed`; where its size is already enough, nothing changes.
void GrowTo(wxWindow* control, const wxSize& needed);

// Gives `button` room for the widest of its current label and `labels`, the
// labels it shows later; it keeps its current label.
void GrowToLabels(wxButton* button, const std::vector<wxString>& labels);

// Gives every control below `window` at least the size its content needs.
void GrowToContent(wxWindow* window);
