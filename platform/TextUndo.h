// A one-step undo for a text field, as edit boxes keep one: Ctrl+Z (or Alt+Backspace)
// puts back the text as it stood before the last edit, and a second press undoes the
// undo. A run of typed characters counts as one edit. GTK's entries keep no undo.
#pragma once

class wxWindow;

namespace platform {

// Gives the text field (a wxTextCtrl or a wxComboBox with its text) the undo; once per
// field, later calls do nothing. The field keeps it until it is destroyed.
void KeepOneUndo(wxWindow* field);
// Every editable text field among the window's descendants.
void KeepOneUndoBelow(wxWindow* window);

}  // namespace platform
