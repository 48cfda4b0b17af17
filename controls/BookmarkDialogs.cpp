/*
 * Runs two dialogs: one edits the description and URL of a single bookmark, the other lists a
 * CBookmarkList and opens the first to add or edit. Each row of the list box carries its CBookmark
 * pointer as client data, and the handlers go from row to bookmark through that pointer, because
 * row order and list order differ. A change is made to both the list box and the CBookmarkList,
 * which must stay in step. Go To changes nothing; it leaves the choice in m_strSelection and
 * m_nSelection for the caller to read after the dialog closes.
 */
#include "controls/BookmarkDialogs.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/Bookmarks.h"
#include "controls/DialogUnits.h"
#include "platform/TextUndo.h"
#include "platform/WxText.h"

using platform::FromUtf8;
using platform::ToUtf8;

// ---- URL Bookmark ------------------------------------------------------------------

CBookmarkDlg::CBookmarkDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "URL Bookmark") {
    // Positions and sizes are in dialog units. The right-hand controls end at 255 (80 + 175 and
    // 205 + 50), which leaves a margin of 7 in the width of 262.
    controls::SetDluClientSize(this, 262, 62);
    new wxStaticText(this, wxID_ANY, "&Description:", controls::DluPos(this, 7, 9),
                     controls::DluSize(this, 70, 8));
    m_pDescription =
        new wxTextCtrl(this, IDC_BOOKMARK_DESCRIPTION, "", controls::DluPos(this, 80, 7),
                       controls::DluSize(this, 175, 12));
    m_pDescription->SetMaxLength(128);
    new wxStaticText(this, wxID_ANY, "&URL Location Path:", controls::DluPos(this, 7, 25),
                     controls::DluSize(this, 70, 8));
    m_pUrl = new wxTextCtrl(this, IDC_BOOKMARK_URL, "", controls::DluPos(this, 80, 23),
                            controls::DluSize(this, 175, 12));
    m_pUrl->SetMaxLength(255);
    auto* ok = new wxButton(this, wxID_OK, "OK", controls::DluPos(this, 148, 42),
                            controls::DluSize(this, 50, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", controls::DluPos(this, 205, 42),
                 controls::DluSize(this, 50, 14));
    ok->SetDefault();
    m_pDescription->SetFocus();
    // Opened outside the modal runner too (from the bookmarks dialog): its own undo.
    platform::KeepOneUndoBelow(this);
}

// wx calls this as the dialog is shown, so a caller sets m_strDescription and m_strUrl before
// ShowModal. ChangeValue fills the fields without sending text events.
bool CBookmarkDlg::TransferDataToWindow() {
    m_pDescription->ChangeValue(FromUtf8(m_strDescription.substr(0, 128)));
    m_pUrl->ChangeValue(FromUtf8(m_strUrl.substr(0, 255)));
    return true;
}

// Runs when OK is pressed; after Cancel the two strings keep what the caller put in.
bool CBookmarkDlg::TransferDataFromWindow() {
    m_strDescription = ToUtf8(m_pDescription->GetValue().Left(128));
    m_strUrl = ToUtf8(m_pUrl->GetValue().Left(255));
    return true;
}

// ---- URL Bookmarks -----------------------------------------------------------------

CBookmarksDlg::CBookmarksDlg(CBookmarkList* list, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "URL Bookmarks"), m_pList(list) {
    controls::SetDluClientSize(this, 252, 132);
    new wxStaticText(this, wxID_ANY, "&URL Bookmark Descriptions:", controls::DluPos(this, 7, 7),
                     controls::DluSize(this, 170, 8));
    // The box is not sorted, so a row inserted at 0 stays on top.
    m_pListBox =
        new wxListBox(this, IDC_BOOKMARK_LIST, controls::DluPos(this, 7, 18),
                      controls::DluSize(this, 175, 107), 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
    auto* go = new wxButton(this, wxID_OK, "&Go To", controls::DluPos(this, 190, 18),
                            controls::DluSize(this, 55, 14));
    new wxButton(this, wxID_CANCEL, "&Close", controls::DluPos(this, 190, 35),
                 controls::DluSize(this, 55, 14));
    new wxButton(this, IDC_BOOKMARK_EDIT, "&Edit", controls::DluPos(this, 190, 60),
                 controls::DluSize(this, 55, 14));
    new wxButton(this, IDC_BOOKMARK_ADD, "&Add", controls::DluPos(this, 190, 77),
                 controls::DluSize(this, 55, 14));
    new wxButton(this, IDC_BOOKMARK_DELETE, "&Delete", controls::DluPos(this, 190, 94),
                 controls::DluSize(this, 55, 14));
    go->SetDefault();

    // OnGoTo takes the place of the dialog's own OK handling and ends the dialog itself; a double
    // click on a row does the same.
    Bind(wxEVT_BUTTON, &CBookmarksDlg::OnGoTo, this, wxID_OK);
    Bind(wxEVT_LISTBOX_DCLICK, &CBookmarksDlg::OnGoTo, this, IDC_BOOKMARK_LIST);
    Bind(wxEVT_BUTTON, &CBookmarksDlg::OnAdd, this, IDC_BOOKMARK_ADD);
    Bind(wxEVT_BUTTON, &CBookmarksDlg::OnEdit, this, IDC_BOOKMARK_EDIT);
    Bind(wxEVT_BUTTON, &CBookmarksDlg::OnDelete, this, IDC_BOOKMARK_DELETE);
}

bool CBookmarksDlg::TransferDataToWindow() {
    // Newest first: each description goes in at the top and is selected.
    m_pListBox->Clear();
    if (!m_pList) return true;
    // The list A, B, C shows as C, B, A with C selected.
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        CBookmark* b = m_pList->GetAt(i);
        m_pListBox->Insert(FromUtf8(b->m_strDescription), 0, b);
        m_pListBox->SetSelection(0);
    }
    return true;
}

// Null when there is no list, it is empty or no row is selected, and also when the row's bookmark
// is no longer in the list. The handlers rely on this one check before they use the pointer or its
// index.
CBookmark* CBookmarksDlg::SelectedBookmark() const {
    if (!m_pList || m_pList->IsEmpty()) return nullptr;
    const int sel = m_pListBox->GetSelection();
    if (sel == wxNOT_FOUND) return nullptr;
    auto* b = static_cast<CBookmark*>(m_pListBox->GetClientData(unsigned(sel)));
    return m_pList->IndexOf(b) >= 0 ? b : nullptr;
}

// Closes with wxID_OK even when nothing is selected; an empty m_strSelection and an m_nSelection
// of -1 tell the caller so. The index is a position in the CBookmarkList, not a row.
void CBookmarksDlg::OnGoTo(wxCommandEvent&) {
    m_strSelection.clear();
    m_nSelection = -1;
    if (CBookmark* b = SelectedBookmark()) {
        m_strSelection = b->m_strDescription;
        m_nSelection = m_pList->IndexOf(b);
    }
    EndModal(wxID_OK);
}

void CBookmarksDlg::OnAdd(wxCommandEvent&) {
    if (!m_pList) return;
    CBookmarkDlg dlg(this);
    // Cancel and an empty URL both add nothing.
    if (dlg.ShowModal() != wxID_OK || dlg.m_strUrl.empty()) return;
    CBookmark* b = m_pList->Add(controls::BookmarkDescription(dlg.m_strDescription, dlg.m_strUrl),
                                dlg.m_strUrl);
    m_pListBox->Insert(FromUtf8(b->m_strDescription), 0, b);
    m_pListBox->SetSelection(0);
}

void CBookmarksDlg::OnEdit(wxCommandEvent&) {
    CBookmark* b = SelectedBookmark();
    if (!b) return;
    // The row is noted before the second dialog opens, as the row to replace afterwards.
    const int sel = m_pListBox->GetSelection();
    CBookmarkDlg dlg(this);
    dlg.m_strDescription = b->m_strDescription;
    dlg.m_strUrl = b->m_strUrl;
    if (dlg.ShowModal() != wxID_OK) return;
    // An edit that empties the URL would leave a bookmark the next load drops:
    // keep the old URL then.
    const std::string url = dlg.m_strUrl.empty() ? b->m_strUrl : dlg.m_strUrl;
    const std::string description = controls::BookmarkDescription(dlg.m_strDescription, url);
    // The edited row moves to the top of the box, while the bookmark keeps its place in the
    // CBookmarkList; the next time the box is filled, the row is back in list order.
    m_pListBox->Delete(unsigned(sel));
    m_pListBox->Insert(FromUtf8(description), 0, b);
    b->m_strDescription = description;
    b->m_strUrl = url;
    // The strings are written straight into the bookmark, past the list's own methods, so the list
    // has to be marked as changed here.
    m_pList->m_bModified = 1;
}

void CBookmarksDlg::OnDelete(wxCommandEvent&) {
    CBookmark* b = SelectedBookmark();
    if (!b) return;
    // The row goes before the bookmark, so that no row is left pointing at one that has been
    // removed.
    m_pListBox->Delete(unsigned(m_pListBox->GetSelection()));
    m_pList->RemoveAt(m_pList->IndexOf(b));
    // Selecting the top row lets Delete be pressed again at once; on an emptied box there is
    // nothing to select.
    if (m_pListBox->GetCount() > 0) m_pListBox->SetSelection(0);
}
