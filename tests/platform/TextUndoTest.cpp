// The one-step undo of a text field: Ctrl+Z puts back the text before the last edit,
// a run of typed characters being one edit, and the text put back is an edit of its own.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "platform/TextUndo.h"
#include "support/WxTestEnv.h"

namespace {

void CtrlZ(wxTextCtrl* field) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'Z';
    key.m_controlDown = true;
    key.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(key);
}

TEST(TextUndo, EachUndoPutsBackTheTextBeforeTheLastEdit) {
    wxFrame* top = new wxFrame(nullptr, wxID_ANY, "undo");
    auto* field = new wxTextCtrl(top, wxID_ANY);
    field->ChangeValue("abc");  // the program's text: where the first edit starts
    platform::KeepOneUndo(field);

    // A deletion undone, then a typed character: its undo gives back the text it was
    // typed into, not the one before the deletion.
    field->Remove(2, 3);
    EXPECT_EQ(field->GetValue(), "ab");
    CtrlZ(field);
    EXPECT_EQ(field->GetValue(), "abc");
    field->AppendText("d");
    CtrlZ(field);
    EXPECT_EQ(field->GetValue(), "abc");

    // Characters typed one after another are one edit; undoing twice redoes.
    field->AppendText("x");
    field->AppendText("y");
    CtrlZ(field);
    EXPECT_EQ(field->GetValue(), "abc");
    CtrlZ(field);
    EXPECT_EQ(field->GetValue(), "abcxy");
    top->Destroy();
    wxtest::Pump();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("platform_text_undo"));
    return RUN_ALL_TESTS();
}
