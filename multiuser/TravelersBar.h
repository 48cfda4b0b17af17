// The travelers bar: the right-hand multi-user pane of the frame. The Friend box with
// the selected user's handle, Find (flies the camera to that user), Follow (keeps the
// camera behind that user), and the tree of the session's users: under "Tolmen
// Travelers" each user with the "Avatar", "Audio" and "Text" switches, the files the
// user sent us ("In", by kind) and the files we sent the user ("Out"). A file dropped
// on any of a user's items goes to that user. UI thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "controls/DialogBar.h"
#include "controls/tree/TreeWnd.h"
#include "resources/bitmaps/TravelerBitmaps.h"

class CAvatar;
class CAviWnd;
class CFileTransfer;
class CTravelersBar;
class SoMfcViewer;
class wxButton;
class wxCheckBox;
class wxDropFilesEvent;
class wxMenu;
class wxTextCtrl;
class wxUpdateUIEvent;

namespace multiuser {
class MultiUserFrame;
}

// The tree of users in the bar: the owner-drawn tree with the users' switches, their
// context menu and file drops.
class CAvatarTreeView : public CTreeWnd {
public:
    CAvatarTreeView();
    bool Create(CTravelersBar* bar, const wxPoint& pos, const wxSize& size);

    // A click on an item: a switch item turns over (once per click).
    void OnItemClicked(CTreeNode* item);
    // A double click: the selected item's user becomes the selected user, and a file
    // item plays or is asked for.
    void OnDblClk();
    // The context menu of the user an item belongs to; null for an item of nobody.
    // Its commands act on that user (OnMenuCommand).
    std::unique_ptr<wxMenu> ContextMenu(CTreeNode* item);
    void OnMenuCommand(int id);
    // A drop of files at a point of the tree: the first file goes to the item there.
    void DropFiles(const wxPoint& point, const std::string& path);

    CTravelersBar* m_pBar = nullptr;
    // The user whose context menu is open (by id: the user may go meanwhile).
    uint16_t m_nMenuUserId = 0;

private:
    void OnRightDown(wxMouseEvent& event);
    void OnDropFilesEvent(wxDropFilesEvent& event);
    void OnMenuEvent(wxCommandEvent& event);
    void OnMenuUpdate(wxUpdateUIEvent& event);
};

class CTravelersBar : public CDialogBar {
public:
    enum {
        IDC_FIND = 1000,
        IDC_FOLLOW = 1084,
        IDC_FRIEND = 1085,
    };
    // Dropped paths longer than this are refused (cutting one would name another file).
    static constexpr size_t kMaxDroppedPath = 2047;

    CTravelersBar() = default;
    // Closes the media window's movie and destroys the window.
    ~CTravelersBar() override;
    // Dialog template 438 is 120 x 233 dialog units.
    static wxSize TemplateSize(wxWindow* parent);
    // Makes the bar (hidden) with its controls and the tree's root. False when the
    // window fails.
    bool Create(wxWindow* parent, int templateId, const wxSize& size);
    // The root item "Tolmen Travelers", once; 1.
    int InitTree();

    // A user arrived: the user's items, sorted by handle, the switches set from the
    // incoming defaults; the user item becomes the tree's selected item. 1.
    int AddAvatarItem(CAvatar* avatar);
    // A user goes: the selection and the follow camera are released when it is the
    // selected user; the user's items go. Harmless when done twice. 1.
    int RemoveAvatarItem(CAvatar* avatar);
    // A file the user offered us (kind 14 text, 15 sound, 17 movie): its item under the
    // user's "In" category of that kind; sets the transfer's m_hCategoryItem and m_hItem.
    void AddMediaItem(void* userItem, int kind, CFileTransfer* transfer);
    // A file dropped on any item of a user: sent to that user and listed under "Out".
    void AddDroppedFile(CTreeNode* item, const std::string& path);
    // A double click on an item: its user becomes the selected user.
    void SelectAvatar(CTreeNode* item);
    // A switch item turned on or off: the user's model, voice or text follows it.
    void SetAvatarChannel(CTreeNode* item, bool on);
    // Puts the follow camera 2 units behind the user at eye height (while following).
    void UpdateFollowCamera(CAvatar* avatar);
    // Fin&d and F&ollow.
    void OnFind();
    void OnFollow();
    // The multi-user panes were hidden.
    void OnPanesHidden() {}

    // The user whose user item (or any item below it) is `item`; null for the root and
    // items of nobody.
    CAvatar* FindAvatarByItem(const CTreeNode* item) const;
    CAvatar* FindAvatarById(uint16_t id) const;
    // The user item `item` lies under (itself for a user item); null for the root.
    CTreeNode* UserItemOf(CTreeNode* item) const;
    static CTreeNode* ChildNamed(CTreeNode* parent, const std::string& text);
    SoMfcViewer* Viewer() const;

    std::string m_strFriend;
    // Id of the selected user: the addressee of text, files, requests and talk; 0 when
    // none is.
    uint16_t m_nSelectedId = 0;
    // The media window received sounds and movies play in; the frame makes it.
    CAviWnd* m_pMediaWnd = nullptr;
    int m_bTreeReady = 0;
    CTreeNode* m_hRoot = nullptr;  // owned
    // The frame whose users the tree shows; set by the frame.
    multiuser::MultiUserFrame* m_pUsersFrame = nullptr;
    CAvatar* m_pSelected = nullptr;
    int m_bFollowing = 0;
    CAvatarTreeView* m_pTreeView = nullptr;

    wxTextCtrl* m_pFriendBox = nullptr;
    wxCheckBox* m_pFollowBox = nullptr;
    wxButton* m_pFindButton = nullptr;

private:
    void OnSizeEvent(wxSizeEvent& event);
    void ReleaseSelection();
    void Redraw();
};
