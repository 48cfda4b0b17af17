// A test's hands on a dialog in a real window: run it modally with a script inside its
// loop, click its buttons and check boxes as a user would, and read its fields
// (wxtest::Shot saves a picture of it).
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>

#include "support/WxTestEnv.h"

namespace wxtest {

// A user's click on a check box: an enabled box flips and tells its dialog; a disabled
// one takes no click.
inline void Toggle(wxCheckBox* box) {
    ASSERT_NE(box, nullptr);
    if (!box->IsEnabled()) return;
    box->SetValue(!box->GetValue());
    wxCommandEvent ev(wxEVT_CHECKBOX, box->GetId());
    ev.SetEventObject(box);
    ev.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(ev);
}

// Clicks the control `id` of dlg: a check box as Toggle does, anything else as a button.
inline void Click(wxWindow* dlg, int id) {
    wxWindow* w = dlg->FindWindow(id);
    ASSERT_NE(w, nullptr) << id;
    if (auto* box = dynamic_cast<wxCheckBox*>(w)) return Toggle(box);
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
}

// Calls show(), which runs a dialog modally and returns its result, with script run
// inside the dialog's loop; script must end the dialog. dialog() is the dialog once it
// is up. A script that does not end it fails the test and the dialog is cancelled, so
// that the test goes on.
inline int RunModalWith(const std::function<int()>& show, const std::function<wxDialog*()>& dialog,
                        const std::function<void()>& script) {
    wxTheApp->CallAfter([dialog, script] {
        wxDialog* up = dialog();
        if (!up || !up->IsModal()) {
            ADD_FAILURE() << "the dialog is not up";
            return;
        }
        script();
        up = dialog();
        if (up && up->IsModal()) {
            ADD_FAILURE() << "the dialog is still up";
            up->EndModal(wxID_CANCEL);
        }
    });
    return show();
}

// Runs dlg modally with script inside its loop; script must end it.
inline int RunModal(wxDialog& dlg, const std::function<void()>& script) {
    return RunModalWith([&dlg] { return dlg.ShowModal(); }, [&dlg] { return &dlg; }, script);
}

// Runs script on the next modal dialog of type T that opens (one a click is about to
// open); script must end it.
template <class T>
void OnNextModal(std::function<void(T&)> script) {
    wxTheApp->CallAfter([script] {
        for (wxWindow* w : wxTopLevelWindows) {
            T* d = dynamic_cast<T*>(w);
            if (d && d->IsModal()) {
                script(*d);
                return;
            }
        }
        ADD_FAILURE() << "no modal dialog of the type looked for";
    });
}

inline std::string Text(const wxTextCtrl* t) {
    return std::string(t->GetValue().utf8_str());
}
// A static text as shown (without mnemonic marks).
inline std::string Label(const wxStaticText* t) {
    return std::string(t->GetLabelText().utf8_str());
}
// The chosen entry of a choice, empty when none is chosen.
inline std::string Selected(const wxChoice* c) {
    return c->GetSelection() == wxNOT_FOUND ? "" : std::string(c->GetStringSelection().utf8_str());
}

// The driver's names for a test file, in one line: `using namespace wxtest::dialog;`.
namespace dialog {
using wxtest::Click;
using wxtest::Label;
using wxtest::OnNextModal;
using wxtest::RunModal;
using wxtest::RunModalWith;
using wxtest::Selected;
using wxtest::Shot;
using wxtest::Text;
using wxtest::Toggle;
}  // namespace dialog

}  // namespace wxtest
