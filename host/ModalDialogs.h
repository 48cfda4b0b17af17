// The modal dialogs open in the process, the plug-in's among them (wx runs every
// ShowModal, message boxes and file dialogs included, through its hooks). A run that ends
// on a signal closes them first, innermost first, as Cancel would, and opens no new one:
// a dialog lives on its caller's stack, so the windows under it may go only once its loop
// has returned.
#pragma once
#include <wx/modalhook.h>

#include <vector>

namespace host {

class ModalDialogs : public wxModalDialogHook {
public:
    // True while any is open: the innermost is asked to close (again, until it has).
    bool CloseInnermost();
    // From now on a dialog that would open answers Cancel at once.
    void RefuseNew() { m_refuse = true; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::vector<wxDialog*> m_open;  // in the order they opened
    bool m_refuse = false;
};

}  // namespace host
