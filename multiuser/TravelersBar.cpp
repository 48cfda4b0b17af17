/*
 * Shows a session's users as a tree, lets one of them be picked as the friend, and flies the
 * camera to that user or keeps it behind. The frame's list holds the avatars; an avatar keeps
 * pointers to its rows here, so the two are matched by row pointer or by id. Clicks, menus and
 * drops enter through the tree view, and the bar finds the avatar behind the row and changes it.
 * AddAvatarItem must run before a user can be picked, and RemoveAvatarItem before the avatar is
 * destroyed, because the bar keeps a plain pointer to the picked user.
 */
#include "multiuser/TravelersBar.h"

#include <algorithm>
#include <cctype>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <Inventor/SbLinear.h>
#include <Inventor/nodes/SoTransform.h>

#include "controls/DialogUnits.h"
#include "controls/OptionsFile.h"
#include "media/AviWnd.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarInfoDlg.h"
#include "multiuser/FileTransfer.h"
#include "multiuser/MultiUserFrame.h"
#include "multiuser/ReceivedText.h"
#include "resources/Ids.h"
#include "resources/bitmaps/PositionBitmaps.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/ViewFrame.h"
#include "world/commands/ModalRunner.h"

namespace {

const char* const kRootText = "Tolmen Travelers";
// These labels are also lookup keys: ChildNamed compares them exactly and SetAvatarChannel
// searches for them inside a row's text. No switch label may therefore contain another.
const char* const kAvatarText = "Avatar";
const char* const kAudioText = "Audio";
const char* const kTextText = "Text";
const char* const kVideoText = "Video";
// The user's received files, by kind, and the files sent to the user.
const char* const kInText = "In";
const char* const kOutText = "Out";
// Find turns the user's rotation by this (not quite pi) about the downward axis.
constexpr float kFindTurn = 3.145915f;
constexpr float kFindSeconds = 5.0f;
// World units between the camera and the user, measured along the camera's view direction; shared
// by Find and Follow.
constexpr float kBehind = 2.0f;

// Switches and files are made as leaves; the root, the users and the categories are not, since
// rows go below them.
CTreeNode* NewItem(const std::string& text, int icon, bool leaf) {
    return new CTreeNode(text, icon, IDI_TREE_COLLAPSED, IDI_TREE_EXPANDED, leaf);
}

// The text a tree sorts its labels by: letters without regard to case.
bool SortsBefore(const std::string& a, const std::string& b) {
    // The bytes are taken as unsigned because std::tolower is undefined for negative values, which
    // a UTF-8 byte would be as a signed char. "Bob" and "bob" come out equal: neither sorts before
    // the other.
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

// The way a rotation looks: minus the third row of its matrix.
SbVec3f ViewDirection(const SbRotation& rotation) {
    // Inventor multiplies row vectors, so the third row is where the rotation sends the +z axis,
    // and a camera looks along -z. With no rotation the result is (0, 0, -1).
    SbMatrix m;
    m.setRotate(rotation);
    return SbVec3f(-m[2][0], -m[2][1], -m[2][2]);
}

// Null for any other kind, which makes AddMediaItem list nothing.
const char* CategoryOfKind(int kind) {
    switch (kind) {
        case 15:
            return kAudioText;
        case 17:
            return kVideoText;
        case 14:
            return kTextText;
        default:
            return nullptr;
    }
}

}  // namespace

// ---- the tree --------------------------------------------------------------------------

CAvatarTreeView::CAvatarTreeView() : CTreeWnd(20) {}

bool CAvatarTreeView::Create(CTravelersBar* bar, const wxPoint& pos, const wxSize& size) {
    // Set before the handlers are bound, since they use the bar without checking it for null.
    m_pBar = bar;
    if (!CTreeWnd::Create(bar, wxID_ANY, pos, size)) return false;
    m_loadIcon = [](int id) {
        // The travelers' own bitmaps are tried first; an id they do not have falls back to the
        // position bitmaps.
        wxBitmap b = res::LoadTravelerBitmap(id);
        return b.IsOk() ? b : res::LoadPositionBitmap(id);
    };
    m_onClick = [this](CTreeNode* item) { OnItemClicked(item); };
    m_onDoubleClick = [this] { OnDblClk(); };
    DragAcceptFiles(true);
    Bind(wxEVT_RIGHT_DOWN, &CAvatarTreeView::OnRightDown, this);
    Bind(wxEVT_DROP_FILES, &CAvatarTreeView::OnDropFilesEvent, this);
    Bind(wxEVT_MENU, &CAvatarTreeView::OnMenuEvent, this);
    // The context menu's commands are this tree's: the frame, which greys out what it
    // does not map, never decides about them.
    Bind(wxEVT_UPDATE_UI, &CAvatarTreeView::OnMenuUpdate, this, res::WxId(ID_AVATAR_TEXT),
         res::WxId(ID_AVATAR_AUDIO));
    return true;
}

// The icon is the switch's state: a row with neither switch icon is not a switch and is left
// alone. Here the icon turns first and the avatar follows, while OnMenuCommand changes the avatar
// first and sets the icon from it.
void CAvatarTreeView::OnItemClicked(CTreeNode* item) {
    if (!item) return;
    bool on;
    if (item->m_nIconId == IDI_SWITCH_OFF)
        on = true;
    else if (item->m_nIconId == IDI_SWITCH_ON)
        on = false;
    else
        return;
    item->m_nIconId = on ? IDI_SWITCH_ON : IDI_SWITCH_OFF;
    m_pBar->SetAvatarChannel(item, on);
    Refresh(true);
}

void CAvatarTreeView::OnDblClk() {
    CTreeNode* item = GetSelected();
    if (!item) return;
    // SelectAvatar ignores rows below a user's own row, so a double click on a file leaves the
    // friend as it is and goes on to the file request.
    m_pBar->SelectAvatar(item);
    if (m_pBar->m_pUsersFrame) m_pBar->m_pUsersFrame->OpenOrRequestFile(item);
}

std::unique_ptr<wxMenu> CAvatarTreeView::ContextMenu(CTreeNode* item) {
    CAvatar* user = m_pBar->FindAvatarByItem(item);
    // Only the user's own row has a menu; a switch, category or file below it gives null, as does
    // a click on no row.
    if (!user || item != user->m_hUserItem) return nullptr;
    m_nMenuUserId = user->m_nId;
    auto menu = std::make_unique<wxMenu>();
    menu->AppendCheckItem(res::WxId(ID_AVATAR_SHOW), "Avatar..")->Check(user->m_bShown != 0);
    menu->AppendCheckItem(res::WxId(ID_AVATAR_AUDIO), "Audio..")->Check(user->m_bAudio != 0);
    menu->AppendCheckItem(res::WxId(ID_AVATAR_TEXT), "Text..")->Check(user->m_bText != 0);
    menu->AppendSeparator();
    menu->Append(res::WxId(ID_AVATAR_INFO_SHOW), "Avatar Info...");
    return menu;
}

void CAvatarTreeView::OnMenuCommand(int id) {
    // Looked up again by id, because the user may have left while the menu was open.
    // FindAvatarById then returns null and the command does nothing.
    CAvatar* user = m_pBar->FindAvatarById(m_nMenuUserId);
    if (!user || !user->m_hUserItem) return;
    // Sets a switch row's icon from the avatar's new state, so that the next click on the row
    // starts from the right side.
    auto turn = [&](void* item, bool on) {
        if (item) static_cast<CTreeNode*>(item)->m_nIconId = on ? IDI_SWITCH_ON : IDI_SWITCH_OFF;
    };
    switch (id) {
        case ID_AVATAR_SHOW:
            user->SetShown(user->m_bShown ? 0 : 1);
            turn(user->m_hAvatarItem, user->m_bShown != 0);
            break;
        case ID_AVATAR_AUDIO:
            user->m_bAudio = !user->m_bAudio;
            turn(user->m_hAudioItem, user->m_bAudio != 0);
            break;
        case ID_AVATAR_TEXT:
            user->m_bText = !user->m_bText;
            turn(user->m_hTextItem, user->m_bText != 0);
            break;
        case ID_AVATAR_INFO_SHOW: {
            // Modal with the view's timer held, so the user stays while it is shown.
            const auto* page = m_pBar->m_pFrame.Get<world::PageHost>();
            CDunelView* view = page ? page->GetView() : nullptr;
            if (view) view->m_bBusy.Raise();
            {
                CAvatarInfoDlg dlg(nullptr);
                dlg.m_pAvatar = user;
                world::RunModal(dlg);
            }
            // The dialog runs its own event loop, in which the page or its view can change. The
            // page is fetched again and the hold is lowered only on the view where it was raised;
            // a view that is gone is compared by address, never dereferenced.
            page = m_pBar->m_pFrame.Get<world::PageHost>();
            if (view && page && page->GetView() == view) view->m_bBusy.Lower();
            break;
        }
        default:
            return;
    }
    Refresh(true);
}

void CAvatarTreeView::OnRightDown(wxMouseEvent& event) {
    // Skipped so that the default handling of the right click still takes place.
    event.Skip();
    std::unique_ptr<wxMenu> menu = ContextMenu(ItemAt(event.GetX(), event.GetY()));
    if (menu) PopupMenu(menu.get(), event.GetPosition());
}

void CAvatarTreeView::OnMenuUpdate(wxUpdateUIEvent& event) {
    const int id = res::CommandId(event.GetId());
    CAvatar* user = m_pBar->FindAvatarById(m_nMenuUserId);
    // An entry whose user has left is greyed out; otherwise the check marks are read from the
    // avatar's current state.
    event.Enable(user != nullptr);
    if (!user) return;
    if (id == ID_AVATAR_SHOW) event.Check(user->m_bShown != 0);
    if (id == ID_AVATAR_AUDIO) event.Check(user->m_bAudio != 0);
    if (id == ID_AVATAR_TEXT) event.Check(user->m_bText != 0);
}

void CAvatarTreeView::OnMenuEvent(wxCommandEvent& event) {
    OnMenuCommand(res::CommandId(event.GetId()));
}

void CAvatarTreeView::DropFiles(const wxPoint& point, const std::string& path) {
    // A path of 2047 bytes still passes, one of 2048 is refused.
    if (path.empty() || path.size() > CTravelersBar::kMaxDroppedPath) return;
    if (CTreeNode* item = ItemAt(point.x, point.y)) m_pBar->AddDroppedFile(item, path);
}

void CAvatarTreeView::OnDropFilesEvent(wxDropFilesEvent& event) {
    if (event.GetNumberOfFiles() > 0 && event.GetFiles())
        DropFiles(event.GetPosition(), event.GetFiles()[0].utf8_string());
    event.Skip();
}

// ---- the bar ---------------------------------------------------------------------------

CTravelersBar::~CTravelersBar() {
    // The tree window is a child that the base class destroys after this body has run, so it must
    // let go of the root before the root is deleted.
    if (m_pTreeView) m_pTreeView->m_pRoot = nullptr;
    delete m_hRoot;
    m_hRoot = nullptr;
    if (!m_pMediaWnd) return;
    // The movie is closed while its window still exists.
    if (m_pMediaWnd->m_pMoviePlayer) m_pMediaWnd->m_pMoviePlayer->Close();
    m_pMediaWnd->Destroy();
    m_pMediaWnd = nullptr;
}

wxSize CTravelersBar::TemplateSize(wxWindow* parent) {
    return parent->ConvertDialogToPixels(wxSize(120, 233));
}

bool CTravelersBar::Create(wxWindow* parent, int templateId, const wxSize& size) {
    if (!CDialogBar::Create(parent, templateId, size)) return false;
    controls::UseTemplateFont(this);
    const controls::OwnDlu dlu(this);
    new wxStaticBox(this, wxID_ANY, "", dlu.Pos(7, 0), dlu.Size(106, 39));
    new wxStaticText(this, wxID_ANY, "&Friend:", dlu.Pos(12, 9), dlu.Size(25, 9));
    m_pFriendBox = new wxTextCtrl(this, res::WxId(IDC_FRIEND), "", dlu.Pos(11, 21),
                                  dlu.Size(51, 13), wxTE_READONLY);
    m_pFollowBox =
        new wxCheckBox(this, res::WxId(IDC_FOLLOW), "F&ollow", dlu.Pos(66, 26), dlu.Size(36, 10));
    controls::GrowToBestSize(m_pFollowBox);
    m_pFindButton =
        new wxButton(this, res::WxId(IDC_FIND), "Fin&d", dlu.Pos(65, 8), dlu.Size(43, 15));
    m_pFindButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFind(); });
    // The bar runs Find itself; the frame, which would grey out a command it does not
    // map, never decides about it.
    m_pFindButton->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); });
    m_pFollowBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFollow(); });

    m_pTreeView = new CAvatarTreeView;
    const wxSize client = GetClientSize();
    // The tree starts at (10, 70) and leaves 6 pixels free on the right and 12 at the bottom: a
    // client area of 200 x 400 gives a tree of 184 x 318. The lower bound of 1 keeps a very small
    // bar from asking for a negative size. OnSizeEvent must use the same numbers, or the tree
    // jumps at the first resize.
    if (!m_pTreeView->Create(this, wxPoint(10, 70),
                             wxSize(std::max(client.x - 16, 1), std::max(client.y - 82, 1)))) {
        // Deleted and cleared here, so later calls find no tree and skip it.
        delete m_pTreeView;
        m_pTreeView = nullptr;
        return false;
    }
    m_pTreeView->SetFont(GetFont());
    DragAcceptFiles(true);
    Bind(wxEVT_SIZE, &CTravelersBar::OnSizeEvent, this);
    // Runs after the tree window exists, so that the new root can be handed to it.
    InitTree();
    return true;
}

int CTravelersBar::InitTree() {
    // A second call would otherwise replace the root and lose the users below it.
    if (m_bTreeReady) return 1;
    m_hRoot = NewItem(kRootText, IDI_TRAVELERS_ROOT, false);
    m_hRoot->m_bExpanded = true;
    if (m_pTreeView) {
        m_pTreeView->m_pRoot = m_hRoot;
        m_pTreeView->Show();
    }
    m_bTreeReady = 1;
    return 1;
}

void CTravelersBar::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    if (!m_pTreeView) return;
    const wxSize client = GetClientSize();
    m_pTreeView->SetSize(10, 70, std::max(client.x - 16, 1), std::max(client.y - 82, 1));
}

void CTravelersBar::Redraw() {
    if (m_pTreeView) m_pTreeView->Refresh(true);
}

// Null when the frame has no page, the page no view or the view no viewer; callers check for it
// and leave the camera alone.
SoMfcViewer* CTravelersBar::Viewer() const {
    const auto* page = m_pFrame.Get<world::PageHost>();
    CDunelView* view = page ? page->GetView() : nullptr;
    return view ? view->GetViewer() : nullptr;
}

// Looks at direct children only and compares the whole text. A null parent gives null, so lookups
// can be chained, as AddMediaItem does.
CTreeNode* CTravelersBar::ChildNamed(CTreeNode* parent, const std::string& text) {
    if (!parent) return nullptr;
    for (CTreeNode* c : parent->Children())
        if (c->m_strText == text) return c;
    return nullptr;
}

// Climbs until the parent is the root. A received sound goes from the file to "Audio", "In" and
// then the user's row. A row that is not connected to the root gives null.
CTreeNode* CTravelersBar::UserItemOf(CTreeNode* item) const {
    if (!item || item == m_hRoot) return nullptr;
    while (item->GetParent() && item->GetParent() != m_hRoot) item = item->GetParent();
    return item->GetParent() == m_hRoot ? item : nullptr;
}

CAvatar* CTravelersBar::FindAvatarByItem(const CTreeNode* item) const {
    CTreeNode* userItem = UserItemOf(const_cast<CTreeNode*>(item));
    multiuser::AvatarList* list = m_pUsersFrame ? m_pUsersFrame->Avatars() : nullptr;
    if (!userItem || !list) return nullptr;
    for (auto& r : *list)
        if (r->m_pAvatar && r->m_pAvatar->m_hUserItem == userItem) return r->m_pAvatar.get();
    return nullptr;
}

CAvatar* CTravelersBar::FindAvatarById(uint16_t id) const {
    multiuser::AvatarList* list = m_pUsersFrame ? m_pUsersFrame->Avatars() : nullptr;
    // Id 0 means nobody, so it is refused before the search; an avatar without a row in the tree
    // is not found either.
    if (!list || id == 0) return nullptr;
    for (auto& r : *list)
        if (r->m_pAvatar && r->m_pAvatar->m_nId == id && r->m_pAvatar->m_hUserItem)
            return r->m_pAvatar.get();
    return nullptr;
}

int CTravelersBar::AddAvatarItem(CAvatar* avatar) {
    if (!avatar || !m_hRoot) return 1;
    // Removed before the position is searched, since the removal changes the list of rows. If this
    // user was the friend, the removal also ends that selection and the following.
    if (avatar->m_hUserItem) RemoveAvatarItem(avatar);
    // Sorted by handle among the users; equal handles in arrival order.
    const std::vector<CTreeNode*>& users = m_hRoot->Children();
    // The search needs the rows to be in SortsBefore order already, which inserting at this place
    // keeps. With "anna", "Bob" and "carl" present, a new "bob" gets index 2, after its equal.
    const auto after = std::upper_bound(users.begin(), users.end(), avatar->m_strHandle,
                                        [](const std::string& handle, const CTreeNode* c) {
                                            return SortsBefore(handle, c->m_strText);
                                        });
    CTreeNode* user = NewItem(avatar->m_strHandle, IDI_TRAVELER, false);
    if (after == users.end())
        m_hRoot->AppendChild(user);
    else
        m_hRoot->InsertChild(user, int16_t(after - users.begin()));

    // The three incoming defaults are read once, on arrival; from then on the user's own switches
    // count.
    const bool shown = g_avatarVisibleState != 0;
    avatar->SetShown(shown ? 1 : 0);
    CTreeNode* shownItem = NewItem(kAvatarText, shown ? IDI_SWITCH_ON : IDI_SWITCH_OFF, true);
    user->AppendChild(shownItem);
    avatar->m_bAudio = g_avatarAudioState != 0;
    CTreeNode* audioItem =
        NewItem(kAudioText, avatar->m_bAudio ? IDI_SWITCH_ON : IDI_SWITCH_OFF, true);
    user->AppendChild(audioItem);
    avatar->m_bText = g_avatarTextState != 0;
    CTreeNode* textItem =
        NewItem(kTextText, avatar->m_bText ? IDI_SWITCH_ON : IDI_SWITCH_OFF, true);
    user->AppendChild(textItem);
    // The category level of the files: received ones by kind under "In", sent ones
    // under "Out"; closed until a file arrives.
    CTreeNode* in = NewItem(kInText, IDI_TRAVELER_FILE, false);
    user->AppendChild(in);
    for (const char* kind : {kAudioText, kVideoText, kTextText})
        in->AppendChild(NewItem(kind, IDI_TRAVELER_FILE, false));
    in->m_bExpanded = false;
    user->AppendChild(NewItem(kOutText, IDI_TRAVELER_FILE, false));

    // Until this is set, neither lookup finds the avatar.
    avatar->m_hUserItem = user;
    avatar->m_hAvatarItem = shownItem;
    avatar->m_hAudioItem = audioItem;
    avatar->m_hTextItem = textItem;
    avatar->m_pTravelersBar = this;
    user->m_bExpanded = true;
    // Marks the row in the tree only; the friend changes in SelectAvatar.
    user->Select();
    Redraw();
    return 1;
}

// Also turns Follow off, so the next friend picked is not followed until the box is ticked again.
void CTravelersBar::ReleaseSelection() {
    if (SoMfcViewer* viewer = Viewer()) viewer->SetFollowCameraOn(false);
    m_strFriend.clear();
    if (m_pFriendBox) m_pFriendBox->Clear();
    m_bFollowing = 0;
    if (m_pFollowBox) m_pFollowBox->SetValue(false);
    if (m_pSelected) m_pSelected->m_bFollowed = 0;
    m_pSelected = nullptr;
    m_nSelectedId = 0;
}

int CTravelersBar::RemoveAvatarItem(CAvatar* avatar) {
    if (!avatar) return 1;
    // The id is compared as well, so another avatar object with the friend's id ends the selection
    // too. Its own flag is cleared here because ReleaseSelection clears the one on m_pSelected.
    if (avatar == m_pSelected || (m_nSelectedId != 0 && avatar->m_nId == m_nSelectedId)) {
        avatar->m_bFollowed = 0;
        ReleaseSelection();
    }
    avatar->m_pTravelersBar = nullptr;
    if (auto* item = static_cast<CTreeNode*>(avatar->m_hUserItem)) {
        if (m_hRoot && item->GetParent() == m_hRoot) m_hRoot->RemoveChild(item);
        if (m_hRoot) m_hRoot->m_bExpanded = true;
    }
    // With the pointers cleared, a second call finds no row to remove.
    avatar->m_hUserItem = nullptr;
    avatar->m_hAvatarItem = nullptr;
    avatar->m_hAudioItem = nullptr;
    avatar->m_hTextItem = nullptr;
    Redraw();
    return 1;
}

void CTravelersBar::AddMediaItem(void* userItem, int kind, CFileTransfer* transfer) {
    const char* category = CategoryOfKind(kind);
    auto* user = static_cast<CTreeNode*>(userItem);
    // The row passed must be a user's own row, not one below it.
    if (!transfer || !category || !user || UserItemOf(user) != user) return;
    CTreeNode* in = ChildNamed(user, kInText);
    CTreeNode* under = ChildNamed(in, category);
    if (!under) return;
    // The name as the sender chose it, on one row.
    CTreeNode* item = NewItem(multiuser::OneLine(transfer->m_strName), IDI_TRAVELER_FILE, true);
    under->AppendChild(item);
    in->m_bExpanded = true;
    // Recorded so that the transfer can be matched with its row later.
    transfer->m_hCategoryItem = under;
    transfer->m_hItem = item;
    Redraw();
}

void CTravelersBar::AddDroppedFile(CTreeNode* item, const std::string& path) {
    CTreeNode* user = UserItemOf(item);
    if (!user || !m_pUsersFrame) return;
    // Listed only when it really went into the queue: a file that was not sent must
    // not look sent.
    if (!m_pUsersFrame->SendFileToUser(user, path)) return;
    CTreeNode* out = ChildNamed(user, kOutText);
    if (!out) return;
    const size_t slash = path.find_last_of('/');
    // The row shows the part after the last slash, "song.wav" for "/music/song.wav"; the full path
    // is what was sent.
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    out->AppendChild(NewItem(name, IDI_TRAVELER_FILE, true));
    out->Select();
    m_hRoot->m_bExpanded = true;
    user->m_bExpanded = true;
    Redraw();
}

void CTravelersBar::SelectAvatar(CTreeNode* item) {
    if (!item || item == m_hRoot) return;
    CAvatar* user = FindAvatarByItem(item);
    if (!user || item != user->m_hUserItem) return;
    // The camera follows one user at a time.
    if (m_pSelected && m_pSelected != user) m_pSelected->m_bFollowed = 0;
    m_pSelected = user;
    user->m_pTravelersBar = this;
    m_nSelectedId = user->m_nId;
    m_strFriend = item->m_strText;
    // ChangeValue sets the text without sending a text event.
    if (m_pFriendBox) m_pFriendBox->ChangeValue(wxString::FromUTF8(m_strFriend));
    // Follow may have been ticked before anyone was picked; it takes effect here.
    if (m_bFollowing) {
        user->m_bFollowed = 1;
        UpdateFollowCamera(user);
        if (SoMfcViewer* viewer = Viewer()) viewer->SetFollowCameraOn(true);
    }
}

void CTravelersBar::SetAvatarChannel(CTreeNode* item, bool on) {
    if (!item) return;
    CAvatar* user = FindAvatarByItem(item);
    // The parent check matters because "Audio" and "Text" are also category names under "In";
    // those rows have "In" as parent and must not act as switches.
    if (!user || item->GetParent() != user->m_hUserItem) return;
    const std::string& text = item->m_strText;
    if (text.find(kAvatarText) != std::string::npos)
        user->SetShown(on ? 1 : 0);
    else if (text.find(kAudioText) != std::string::npos)
        user->m_bAudio = on ? 1 : 0;
    else if (text.find(kTextText) != std::string::npos)
        user->m_bText = on ? 1 : 0;
}

void CTravelersBar::UpdateFollowCamera(CAvatar* avatar) {
    SoMfcViewer* viewer = Viewer();
    if (!viewer || !avatar) return;
    if (!m_bFollowing) {
        viewer->SetFollowCameraOn(false);
        return;
    }
    // A user at the origin with no rotation looks along -z, so the camera lands at z = 2, raised
    // by the walk height and looking the same way.
    SbVec3f position = avatar->m_currentPos + SbVec3f(0, viewer->GetWalkHeight(), 0);
    position -= kBehind * ViewDirection(avatar->m_currentRot);
    // The pose is set before the camera is switched on, so that it does not start from an old one.
    viewer->SetFollowPose(position, avatar->m_currentRot);
    viewer->SetFollowCameraOn(true);
}

void CTravelersBar::OnFind() {
    SoMfcViewer* viewer = Viewer();
    CAvatar* user = m_pSelected;
    if (!viewer || !user || !user->m_pTransform) return;
    SbVec3f position =
        user->m_pTransform->translation.getValue() + SbVec3f(0, viewer->GetWalkHeight(), 0);
    const SbRotation turn(SbVec3f(0, -1, 0), kFindTurn);
    // The turn is applied first, in the user's own frame, then the user's rotation. The camera so
    // ends up in front of the user, looking back: for a user at the origin with no rotation it
    // stands near z = -2 and looks along about +z.
    const SbRotation rotation = turn * user->m_pTransform->rotation.getValue();
    position -= kBehind * ViewDirection(rotation);
    viewer->FlyTo(position, rotation, kFindSeconds, false, false);
}

void CTravelersBar::OnFollow() {
    // The flag leads and the box is set from it, so the two agree. With nobody picked the flag is
    // still kept for SelectAvatar.
    m_bFollowing = !m_bFollowing;
    if (m_pFollowBox) m_pFollowBox->SetValue(m_bFollowing != 0);
    SoMfcViewer* viewer = Viewer();
    if (!m_bFollowing && viewer) viewer->SetFollowCameraOn(false);
    if (!m_pSelected) return;
    m_pSelected->m_bFollowed = m_bFollowing;
    if (m_bFollowing) UpdateFollowCamera(m_pSelected);
    if (viewer) viewer->SetFollowCameraOn(m_bFollowing != 0);
}
