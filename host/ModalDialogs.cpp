// The host's record of the process's modal dialogs (see ModalDialogs.h).
#include "host/ModalDialogs.h"

#include <wx/dialog.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace host {

int ModalDialogs::Enter(wxDialog* dialog) {
    if (m_refuse) return wxID_CANCEL;
    m_open.push_back(dialog);
    return wxID_NONE;
}

void ModalDialogs::Exit(wxDialog* dialog) {
    auto it = std::find(m_open.rbegin(), m_open.rend(), dialog);
    if (it != m_open.rend()) m_open.erase(std::next(it).base());
}

bool ModalDialogs::CloseInnermost() {
    if (m_open.empty()) return false;
    wxDialog* dialog = m_open.back();
    // Message boxes and file dialogs are the toolkit's own, run by its loop: they end on
    // a response. The others end their wx loop; only the innermost loop may be ended.
    auto* widget = static_cast<GtkWidget*>(dialog->GetHandle());
    if (widget && GTK_IS_DIALOG(widget))
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
    else if (dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
    return true;
}

}  // namespace host
