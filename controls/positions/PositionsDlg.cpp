/*
 * Shows two position lists as one tree and lets the user choose, edit, insert, add and delete
 * entries. The constructor builds the tree from the lists; DoModal lends it to a temporary window
 * and takes it back afterwards. Handlers find the selected item, check its record against the
 * lists, and then change list, tree and cursor together so that the three stay in step. A choice
 * is left in the public selection fields and the jump flag, to be read after DoModal returns.
 * Changes reach the lists at once, so cancelling does not undo them.
 */
#include "controls/positions/PositionsDlg.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include "controls/DialogUnits.h"
#include "controls/positions/PositionDescDlg.h"
#include "platform/MessageBox.h"
#include "resources/bitmaps/PositionBitmaps.h"
#include "world/DunelView.h"
#include "world/positions/Positions.h"

namespace {

const char kInsertWhere[] =
    "Select a position in the User-Defined list to insert at. If the list is empty, use the Add "
    "button instead.";
const char kInsertUserOnly[] = "You can only insert a position in the user defined list.";

// Depth of the items that stand for records (root 0, categories 1).
constexpr int kPositionDepth = 2;

// A group is not a leaf and carries no record, so RecordOf gives null for it.
CPositionTreeItem* NewGroupItem(const char* label) {
    return new CPositionTreeItem(label, IDI_POSITION_GROUP, IDI_TREE_COLLAPSED, IDI_TREE_EXPANDED,
                                 false);
}

CPositionTreeItem* NewPositionItem(CCameraPosition* record, const std::string& label) {
    return new CPositionTreeItem(label, IDI_CAMERA_POSITION, IDI_TREE_COLLAPSED, IDI_TREE_EXPANDED,
                                 true, record);
}

// Position of the child among its siblings, or -1 when the parent does not hold it.
int ChildIndex(const CTreeNode* parent, const CTreeNode* child) {
    const auto& children = parent->Children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == child) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- CPositionTreeItem

CPositionTreeItem::CPositionTreeItem(const std::string& label, int iconId, int collapsedBoxId,
                                     int expandedBoxId, bool leaf, CCameraPosition* record)
    : CTreeNode(label, iconId, collapsedBoxId, expandedBoxId, leaf), m_pRecord(record) {}

void CPositionTreeItem::OnClick() {
    Select();
}

void CPositionTreeItem::OnDoubleClick() {
    if (m_bLeaf)
        Select();
    else
        ToggleExpanded();
}

// ---------------------------------------------------------------- CPositionsDlg

CPositionsDlg::CPositionsDlg(CPositionList* userList, CPositionList* worldList, wxWindow* parent)
    : m_pUserList(userList), m_pWorldList(worldList), m_pParent(parent) {
    // Cursor and viewer come from the user list's view. Without a list or a view they stay null
    // until set from outside.
    if (CDunelView* view = userList ? userList->m_pView : nullptr) {
        m_pFrame = view->m_pFrame;
        m_pCursor = &view->m_positionCursor;
        m_pViewer = view->GetViewer();
    }
    m_pRoot = NewGroupItem("Vrml Positions");
    m_pPredefinedNode = NewGroupItem("Pre-Defined Positions");
    m_pUserNode = NewGroupItem("User-Defined Positions");
    m_pRoot->AppendChild(m_pPredefinedNode);
    m_pRoot->AppendChild(m_pUserNode);
    for (int i = 0; m_pUserList && i < m_pUserList->GetCount(); ++i)
        AddUserItem(m_pUserList->GetAt(i));
    for (int i = 0; m_pWorldList && i < m_pWorldList->GetCount(); ++i)
        AddPredefinedItem(m_pWorldList->GetAt(i));
    m_bJump = 0;
}

// A tree window that still exists is detached first, so it keeps no pointer to the deleted items.
CPositionsDlg::~CPositionsDlg() {
    if (m_pTree) m_pTree->m_pRoot = nullptr;
    delete m_pRoot;
}

void CPositionsDlg::AddUserItem(CCameraPosition* record) {
    if (record) m_pUserNode->AppendChild(NewPositionItem(record, record->GetDescription()));
}

void CPositionsDlg::AddPredefinedItem(CCameraPosition* record) {
    if (record) m_pPredefinedNode->AppendChild(NewPositionItem(record, record->GetDescription()));
}

// Builds a fresh window on the stack for each run, while the items and the last selection live on
// in this object. The jump flag is cleared each time, so a jump chosen in an earlier run does not
// carry over.
int CPositionsDlg::DoModal() {
    wxDialog dlg(m_pParent, wxID_ANY, "VRML Positions ");
    controls::SetDluClientSize(&dlg, 251, 140);
    new wxStaticText(&dlg, IDC_POSITIONS_LABEL,
                     "Position Descriptions:", controls::DluPos(&dlg, 7, 4),
                     controls::DluSize(&dlg, 85, 8));
    // The tree window takes the place of this control.
    wxWindow* placeholder = new wxWindow(&dlg, IDC_POSITIONS_TREE, controls::DluPos(&dlg, 7, 15),
                                         controls::DluSize(&dlg, 194, 118));
    struct Button {
        int id;
        const char* text;
        int y;
        void (CPositionsDlg::*handler)();
    };
    const Button buttons[] = {
        {wxID_OK, "&Go To", 9, &CPositionsDlg::OnGoTo},
        {IDC_POSITIONS_JUMP, "&Jump To", 25, &CPositionsDlg::OnJumpTo},
        {IDC_POSITIONS_EDIT, "&Edit", 48, &CPositionsDlg::OnEdit},
        {IDC_POSITIONS_INSERT, "&Insert", 64, &CPositionsDlg::OnInsert},
        {IDC_POSITIONS_ADD, "&Add", 80, &CPositionsDlg::OnAdd},
        {IDC_POSITIONS_DELETE, "&Delete", 96, &CPositionsDlg::OnDelete},
        {IDC_POSITIONS_OK, "&Ok", 119, &CPositionsDlg::OnOk},
    };
    for (const Button& b : buttons) {
        auto* button = new wxButton(&dlg, b.id, b.text, controls::DluPos(&dlg, 206, b.y),
                                    controls::DluSize(&dlg, 41, 14));
        if (b.id == wxID_OK) button->SetDefault();
        // The member pointer is copied into the lambda. These handlers do not skip the event, so
        // the standard wx handling of the OK button does not run as well; closing is left to
        // EndDialog.
        const auto handler = b.handler;
        dlg.Bind(
            wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); }, b.id);
    }

    // Escape and the close box cancel. (wx would otherwise take them for a click on
    // the affirmative button, which here is Go To.)
    dlg.SetEscapeId(wxID_NONE);
    // The hook sees a key before the focused control does. Other keys are skipped so that Tab,
    // Enter and the tree's own keys go on working.
    dlg.Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            EndDialog(platform::IDCANCEL);
        else
            e.Skip();
    });

    // The dialog's own initialisation.
    m_bJump = 0;
    m_nResult = platform::IDCANCEL;
    m_pTree = new CTreeWnd(20);
    // The window borrows the root; this object goes on owning it.
    m_pTree->m_pRoot = m_pRoot;
    m_pTree->m_loadIcon = [](int id) { return res::LoadPositionBitmap(id); };
    m_pTree->m_onDoubleClick = [this] { OnTreeDblClk(); };
    m_pTree->TakeOver(placeholder);
    m_pTree->SetName("VRML Positions");
    m_pTree->SetFont(dlg.GetFont());

    // Set just for the modal loop: EndDialog needs the window, and the pointer must not outlive
    // the local dialog.
    m_pWnd = &dlg;
    const int shown = dlg.ShowModal();
    m_pWnd = nullptr;
    // The tree window goes with the dialog's window; the items stay with us.
    m_pTree->m_pRoot = nullptr;
    m_pTree = nullptr;
    return shown == wxID_OK ? platform::IDOK : platform::IDCANCEL;
}

// Without a modal window just the result is recorded, so the closing handlers can also run when no
// dialog is shown.
void CPositionsDlg::EndDialog(int result) {
    m_nResult = result;
    if (m_pWnd && m_pWnd->IsModal())
        m_pWnd->EndModal(result == platform::IDOK ? wxID_OK : wxID_CANCEL);
}

void CPositionsDlg::Repaint() {
    if (m_pTree) m_pTree->Refresh(true);
}

bool CPositionsDlg::PositionsExist() const {
    return (m_pUserList ? m_pUserList->GetCount() : 0) +
               (m_pWorldList ? m_pWorldList->GetCount() : 0) >
           0;
}

// The cast gives null both for no selection and for a node of another type.
CPositionTreeItem* CPositionsDlg::SelectedItem() const {
    return dynamic_cast<CPositionTreeItem*>(m_pRoot->FindSelected());
}

// Hands out the item's pointer only while one of the lists still holds it. A record that has left
// both lists reads as null, as does an item without one.
CCameraPosition* CPositionsDlg::RecordOf(const CPositionTreeItem* item) const {
    if (!item || !item->m_pRecord) return nullptr;
    if ((m_pUserList && m_pUserList->Contains(item->m_pRecord)) ||
        (m_pWorldList && m_pWorldList->Contains(item->m_pRecord)))
        return item->m_pRecord;
    return nullptr;
}

// ---- closing ----------------------------------------------------------------------------

void CPositionsDlg::OnGoTo() {
    CPositionTreeItem* item = SelectedItem();
    if (PositionsExist() && item) {
        m_strSelected = item->m_strText;
        m_pSelectedRecord = RecordOf(item);
    }
    EndDialog(platform::IDOK);
}

// Makes the same choice as Go To and differs by the flag alone.
void CPositionsDlg::OnJumpTo() {
    m_bJump = 1;
    OnGoTo();
}

void CPositionsDlg::OnTreeDblClk() {
    CPositionTreeItem* item = SelectedItem();
    // The root and the categories have toggled; they are no place to go to.
    if (!PositionsExist() || !item || item->m_nDepth < kPositionDepth) return;
    m_strSelected = item->m_strText;
    m_pSelectedRecord = RecordOf(item);
    m_bJump = 1;
    EndDialog(platform::IDOK);
}

// The one handler here that saves the user list. It leaves the selection fields untouched.
void CPositionsDlg::OnOk() {
    if (m_pUserList) m_pUserList->Save();
    EndDialog(platform::IDOK);
}

// ---- editing -----------------------------------------------------------------------------

void CPositionsDlg::OnEdit() {
    CPositionTreeItem* item = SelectedItem();
    if (!PositionsExist() || !item || item->m_nDepth < kPositionDepth) return;
    CCameraPosition* record = RecordOf(item);
    if (!record) return;
    // The fields are copied into the dialog and written back after OK, so cancelling leaves record
    // and item as they were.
    CPositionDescDlg dlg;
    dlg.m_strDescription = item->m_strText;
    dlg.m_fDwell = record->m_dwell;
    dlg.m_fNextDuration = record->m_nextDuration;
    dlg.m_fPrevDuration = record->m_prevDuration;
    dlg.m_bEaseA = record->m_bEaseA;
    dlg.m_bEaseB = record->m_bEaseB;
    if (dlg.ShowModal() != wxID_OK) return;
    // The item has its own copy of the label, so item and record are both updated.
    item->m_strText = dlg.m_strDescription;
    record->SetDescription(dlg.m_strDescription);
    record->m_dwell = dlg.m_fDwell;
    record->m_nextDuration = dlg.m_fNextDuration;
    record->m_prevDuration = dlg.m_fPrevDuration;
    record->m_bEaseA = dlg.m_bEaseA;
    record->m_bEaseB = dlg.m_bEaseB;
    // Pre-defined positions can be edited too, but they do not mark the user list as modified.
    if (m_pUserList->Contains(record)) m_pUserList->m_bModified = 1;
    Repaint();
}

void CPositionsDlg::OnInsert() {
    CPositionTreeItem* item = SelectedItem();
    CCameraPosition* at = RecordOf(item);
    // A group, an empty selection and an item whose record has left the lists all get the same
    // hint.
    if (!item || !item->m_bLeaf || !at) {
        platform::MessageBox(kInsertWhere, "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    if (!m_pUserList->Contains(at)) {
        platform::MessageBox(kInsertUserOnly, "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    CPositionDescDlg dlg;
    if (dlg.ShowModal() != wxID_OK) return;
    CCameraPosition* record = dlg.NewPosition(m_pViewer);
    // The new record takes the index of the selected one: with A, B, C and B selected, i is 1 and
    // the cursor is then set to user position 1.
    const int i = m_pUserList->IndexOf(at);
    m_pUserList->InsertAt(i, record);
    // The place in the tree is looked up separately, since rows and list entries need not match
    // one to one; the list index is the fallback.
    const int child = ChildIndex(m_pUserNode, item);
    m_pUserNode->InsertChild(NewPositionItem(record, dlg.m_strDescription),
                             static_cast<int16_t>(child >= 0 ? child : i));
    // The first argument names the list, 1 for the user's and 0 for the world's, as in OnDelete.
    // The cursor is set after the insertion, when the index stands for the new record.
    if (m_pCursor) m_pCursor->Select(1, i);
    Repaint();
}

void CPositionsDlg::OnAdd() {
    CPositionDescDlg dlg;
    if (dlg.ShowModal() != wxID_OK) return;
    CCameraPosition* record = dlg.NewPosition(m_pViewer);
    // The count before appending is the index of the new record: with three positions it is 3. No
    // selection is needed, so this also works on an empty list.
    const int i = m_pUserList->GetCount();
    m_pUserList->AddTail(record);
    if (m_pCursor) m_pCursor->Select(1, i);
    m_pUserNode->AppendChild(NewPositionItem(record, dlg.m_strDescription));
    m_pUserList->m_bModified = 1;
    Repaint();
}

void CPositionsDlg::OnDelete() {
    CPositionTreeItem* item = SelectedItem();
    if (!PositionsExist() || !item || item->m_nDepth < kPositionDepth) return;
    // Read before the item leaves the tree; the item is not used after its removal. A null record
    // means that just the row goes.
    CCameraPosition* record = RecordOf(item);

    // What is selected afterwards: the next row, else the nearest earlier position,
    // else the root.
    CTreeNode* next = CTreeWnd::NextVisible(item);
    if (!next) {
        CTreeNode* p = CTreeWnd::PreviousSibling(item);
        while (p && p->m_nDepth == 1) p = CTreeWnd::PreviousSibling(p);
        next = p ? p : m_pRoot;
    }

    item->GetParent()->RemoveChild(item);

    if (record) {
        // RecordOf has found the record in one of the lists, so if it is not the user's it is the
        // world's.
        const bool fromUser = m_pUserList->Contains(record);
        CPositionList* list = fromUser ? m_pUserList : m_pWorldList;
        CPositionList* other = fromUser ? m_pWorldList : m_pUserList;
        const int i = list->IndexOf(record);
        list->RemoveAt(i);
        if (fromUser) m_pUserList->m_bModified = 1;
        // Drops the remembered choice so that it does not point to a record no longer in a list.
        if (m_pSelectedRecord == record) m_pSelectedRecord = nullptr;
        // The cursor stays in the same list while that has entries. Of three records, deleting
        // index 0 selects the new index 0, the one that followed; deleting index 2 leaves two, so
        // index 1 is taken. An emptied user list hands over to the last world position, an emptied
        // world list to the first user position, and with both empty the cursor is cleared.
        if (m_pCursor) {
            const int which = fromUser ? 1 : 0;
            if (list->GetCount() > 0)
                m_pCursor->Select(which, i < list->GetCount() ? i : i - 1);
            else if (other->GetCount() == 0)
                m_pCursor->Clear();
            else if (fromUser)
                m_pCursor->Select(0, other->GetCount() - 1);
            else
                m_pCursor->Select(1, 0);
        }
    }

    next->Select();
    Repaint();
}
