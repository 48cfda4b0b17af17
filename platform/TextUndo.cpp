#include "platform/TextUndo.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <memory>
#include <set>

namespace platform {
namespace {

// The text before the last edit, and whether that edit is a run of typing that the next
// typed character continues.
struct UndoState {
    wxString shown;
    wxString before;
    bool typing = false;
};

// `now` is `was` with one character put in somewhere.
bool OneCharTyped(const wxString& was, const wxString& now) {
    if (now.length() != was.length() + 1) return false;
    size_t head = 0;
    while (head < was.length() && was[head] == now[head]) ++head;
    return was.Mid(head) == now.Mid(head + 1);
}

wxTextEntry* EntryOf(wxWindow* w) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return text;
    if (auto* combo = dynamic_cast<wxComboBox*>(w)) return combo;
    return nullptr;
}

// The fields that keep an undo, each until it is destroyed.
std::set<wxWindow*>& Keeping() {
    static std::set<wxWindow*> fields;
    return fields;
}

}  // namespace

void KeepOneUndo(wxWindow* field) {
    wxTextEntry* entry = EntryOf(field);
    if (!entry || !Keeping().insert(field).second) return;
    field->Bind(wxEVT_DESTROY, [field](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == field) Keeping().erase(field);
        event.Skip();
    });
    auto state = std::make_shared<UndoState>();
    state->shown = entry->GetValue();
    state->before = state->shown;
    field->Bind(wxEVT_TEXT, [state, entry](wxCommandEvent& event) {
        event.Skip();
        const wxString now = entry->GetValue();
        if (now == state->shown) return;
        const bool typed = OneCharTyped(state->shown, now);
        if (!(typed && state->typing)) state->before = state->shown;
        state->typing = typed;
        state->shown = now;
    });
    field->Bind(wxEVT_KEY_DOWN, [state, entry](wxKeyEvent& event) {
        // A text the program set since (without telling) is where the next edit starts.
        const wxString now = entry->GetValue();
        if (now != state->shown) {
            state->shown = state->before = now;
            state->typing = false;
        }
        const int key = event.GetKeyCode();
        const bool undo = (event.GetModifiers() == wxMOD_CONTROL && key == 'Z') ||
                          (event.GetModifiers() == wxMOD_ALT && key == WXK_BACK);
        if (!undo || !entry->IsEditable()) {
            event.Skip();
            return;
        }
        // Setting the text is an edit of its own: the text undone becomes the one the
        // next undo puts back.
        entry->SetValue(state->before);
        state->typing = false;  // after: SetValue's own change event must not start a run
        entry->SetInsertionPointEnd();
    });
}

void KeepOneUndoBelow(wxWindow* window) {
    if (!window) return;
    for (wxWindow* child : window->GetChildren()) {
        KeepOneUndo(child);
        KeepOneUndoBelow(child);
    }
}

}  // namespace platform
