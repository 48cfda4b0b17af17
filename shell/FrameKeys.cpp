// The keys a frame takes before its windows see them: its accelerators, where a key that
// a text field edits with goes to the field that has the focus instead, and Tab, which
// walks the bars' controls and comes back to the 3D view.
#include "controls/DialogBar.h"
#include "controls/urlbar/UrlDialogBar.h"
#include "multiuser/ChatBar.h"
#include "multiuser/TravelersBar.h"
#include "platform/TextUndo.h"
#include "resources/Ids.h"
#include "resources/MenuBuild.h"
#include "shell/MainFrame.h"
#include "world/DunelView.h"

#include <wx/accel.h>
#include <wx/control.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <vector>

namespace {

int AccelFlags(const wxKeyEvent& event) {
    int flags = wxACCEL_NORMAL;
    if (event.ControlDown()) flags |= wxACCEL_CTRL;
    if (event.ShiftDown()) flags |= wxACCEL_SHIFT;
    if (event.AltDown()) flags |= wxACCEL_ALT;
    return flags;
}

// The text field that has the focus (a combo box's entry counts as the combo box).
bool TextFieldHasFocus() {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
        if (auto* entry = dynamic_cast<wxTextEntry*>(w)) return entry->IsEditable();
        if (w->IsTopLevel()) break;
    }
    return false;
}

// The controls below bar that Tab stops at, in their order.
void AddTabStops(wxWindow* bar, std::vector<wxWindow*>& stops) {
    if (!bar || !bar->IsShownOnScreen()) return;
    for (wxWindow* w : bar->GetChildren()) {
        if (dynamic_cast<wxControl*>(w) && !dynamic_cast<wxStaticText*>(w) &&
            w->IsShownOnScreen() && w->IsEnabled() && w->AcceptsFocusFromKeyboard())
            stops.push_back(w);
        else
            AddTabStops(w, stops);
    }
}

}  // namespace

void CMainFrame::AttachAccelerators() {
    if (!m_pWindow) return;
    // On GTK a window's accelerator table sees a key before the focused control does:
    // the keys a text field edits with stay out of it, and the key handler gives them to
    // their command only while no text field has the focus.
    std::vector<wxAcceleratorEntry> table;
    m_fieldKeys.clear();
    for (const wxAcceleratorEntry& e : res::AcceleratorEntries()) {
        if (res::IsTextEditingKey(e.GetFlags(), e.GetKeyCode()))
            m_fieldKeys.push_back({e.GetFlags(), e.GetKeyCode(), res::CommandId(e.GetCommand())});
        else
            table.push_back(e);
    }
    m_pWindow->SetAcceleratorTable(wxAcceleratorTable(int(table.size()), table.data()));
    if (m_pUrlBar) platform::KeepOneUndoBelow(m_pUrlBar);
    if (m_pChatBar) platform::KeepOneUndoBelow(m_pChatBar);
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
    if (!IsLive(this) || !m_pWindow) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    const int flags = AccelFlags(event);
    if (key == WXK_TAB && (flags & ~wxACCEL_SHIFT) == 0) {
        MoveFocus((flags & wxACCEL_SHIFT) == 0);
        return;
    }
    for (const FieldKey& k : m_fieldKeys) {
        if (k.key != key || k.flags != flags) continue;
        if (TextFieldHasFocus()) break;
        RouteCommand(k.command);
        return;
    }
    event.Skip();
}

wxWindow* CMainFrame::ViewFocusWindow() const {
    if (!m_pView) return nullptr;
    if (wxWindow* canvas = m_pView->GetCanvas()) return canvas;
    return m_pView;
}

void CMainFrame::FocusView() {
    if (wxWindow* view = ViewFocusWindow()) view->SetFocus();
}

void CMainFrame::MoveFocus(bool forward) {
    // The location bar, the multi-user panes' controls, then the view.
    std::vector<wxWindow*> stops;
    AddTabStops(m_pUrlBar, stops);
    AddTabStops(m_pChatBar, stops);
    AddTabStops(m_pTravelersBar, stops);
    if (wxWindow* view = ViewFocusWindow()) stops.push_back(view);
    if (stops.empty()) return;
    size_t at = stops.size();
    for (wxWindow* w = wxWindow::FindFocus(); w && at == stops.size(); w = w->GetParent()) {
        for (size_t i = 0; i < stops.size(); ++i)
            if (stops[i] == w) at = i;
        if (w == m_pWindow) break;
    }
    const size_t n = stops.size();
    size_t next = 0;
    if (at == n)
        next = forward ? 0 : n - 1;
    else
        next = forward ? (at + 1) % n : (at + n - 1) % n;
    stops[next]->SetFocus();
}
