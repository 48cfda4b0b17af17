// Every modal dialog a command opens runs through RunModal, so tests can answer a
// dialog without a nested loop that nobody ends. The default runner is ShowModal.
#pragma once
#include <functional>

class wxDialog;

namespace world {

using ModalRunner = std::function<int(wxDialog&)>;

// Runs the dialog modally and returns its result (wxID_OK, wxID_CANCEL, ...).
int RunModal(wxDialog& dialog);
// Replaces the runner (an empty function restores ShowModal); returns the old one.
ModalRunner SetModalRunner(ModalRunner runner);

}  // namespace world
