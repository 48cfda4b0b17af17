// The URL Bookmarks dialog (edit the list, choose one to go to) and the URL Bookmark
// dialog (one description and URL).
#pragma once
#include <string>

#include <wx/dialog.h>

class wxListBox;
class wxTextCtrl;
class wxCommandEvent;
class CBookmark;
class CBookmarkList;

// Control ids of the two dialogs.
enum {
    IDC_BOOKMARK_LIST = 1034,
    IDC_BOOKMARK_EDIT = 1032,
    IDC_BOOKMARK_ADD = 1000,
    IDC_BOOKMARK_DELETE = 1033,
    IDC_BOOKMARK_DESCRIPTION = 1037,
    IDC_BOOKMARK_URL = 1032,
};

class CBookmarkDlg : public wxDialog {
public:
    explicit CBookmarkDlg(wxWindow* parent);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    std::string m_strDescription;  // at most 128 characters
    std::string m_strUrl;          // at most 255 characters

    wxTextCtrl* m_pDescription = nullptr;
    wxTextCtrl* m_pUrl = nullptr;
};

class CBookmarksDlg : public wxDialog {
public:
    CBookmarksDlg(CBookmarkList* list, wxWindow* parent);

    bool TransferDataToWindow() override;

    // Each list-box entry carries its bookmark, so the buttons act on the entry the
    // user selected even when two bookmarks share a description.
    void OnGoTo(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);

    // After OK: the chosen entry's description and its index in the list (-1 when
    // nothing was chosen).
    std::string m_strSelection;
    int m_nSelection = -1;

    wxListBox* m_pListBox = nullptr;
    CBookmarkList* m_pList = nullptr;

private:
    CBookmark* SelectedBookmark() const;
};
