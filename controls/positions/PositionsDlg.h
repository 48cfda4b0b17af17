// The positions dialog: the world's viewpoints under "Pre-Defined Positions" and the
// user's positions under "User-Defined Positions" in an owner-drawn tree, with Go To,
// Jump To, Edit, Insert, Add, Delete and Ok.
//
// The object lives from one world load to the next and keeps its tree and selection
// between modal runs; the window exists only while DoModal runs. Each position item
// carries its record, so two positions of one name stay apart.
#pragma once
#include <string>

#include "controls/tree/TreeWnd.h"

#include "world/ViewFrame.h"

class wxDialog;
class wxWindow;
class CCameraPosition;
class CPositionCursor;
class CPositionDescDlg;
class CPositionList;
class SoMfcViewer;

enum {
    IDD_POSITIONS = 315,
    IDC_POSITIONS_LABEL = 1029,
    IDC_POSITIONS_TREE = 1027,
    IDC_POSITIONS_GOTO = 1,  // the dialog's OK
    IDC_POSITIONS_JUMP = 1003,
    IDC_POSITIONS_EDIT = 1000,
    IDC_POSITIONS_INSERT = 1004,
    IDC_POSITIONS_ADD = 1002,
    IDC_POSITIONS_DELETE = 1001,
    IDC_POSITIONS_OK = 1005,
};

class CPositionTreeItem : public CTreeNode {
public:
    CPositionTreeItem(const std::string& label, int iconId, int collapsedBoxId, int expandedBoxId,
                      bool leaf, CCameraPosition* record = nullptr);

    void OnClick() override;        // selects the item
    void OnDoubleClick() override;  // selects a leaf, toggles any other item

    // The record a position item stands for; null for the root and the categories.
    CCameraPosition* m_pRecord;
};

class CPositionsDlg {
public:
    // The view passes its user list, its world list and no parent. The cursor and the
    // viewer are those of the view that owns the user list.
    CPositionsDlg(CPositionList* userList, CPositionList* worldList, wxWindow* parent = nullptr);
    ~CPositionsDlg();
    CPositionsDlg(const CPositionsDlg&) = delete;
    CPositionsDlg& operator=(const CPositionsDlg&) = delete;

    // Shows the dialog modally: IDOK or IDCANCEL (platform/MessageBox.h numbers).
    int DoModal();

    // Command handlers.
    void OnGoTo();
    void OnJumpTo();
    void OnEdit();
    void OnInsert();
    void OnAdd();
    void OnDelete();
    void OnOk();
    // After an item's own double click: a position item closes the dialog with a
    // jump; the root or a category only toggles.
    void OnTreeDblClk();

    // Append an item for the record under the matching category.
    void AddUserItem(CCameraPosition* record);
    void AddPredefinedItem(CCameraPosition* record);

    // The record behind the selection, or null (checked against both lists).
    CPositionTreeItem* SelectedItem() const;
    CCameraPosition* RecordOf(const CPositionTreeItem* item) const;

    world::FrameRef m_pFrame;
    CTreeWnd* m_pTree = nullptr;  // the tree window while the dialog is shown
    CPositionList* m_pUserList;
    CPositionList* m_pWorldList;
    CPositionTreeItem* m_pRoot = nullptr;
    CPositionTreeItem* m_pPredefinedNode = nullptr;
    CPositionTreeItem* m_pUserNode = nullptr;
    int m_bJump = 0;
    std::string m_strSelected;
    // The record m_strSelected was taken from; the view goes to it while it exists.
    CCameraPosition* m_pSelectedRecord = nullptr;

    // What the buttons act on: the owning view's cursor and viewer (settable for a
    // dialog over lists without a view).
    CPositionCursor* m_pCursor = nullptr;
    SoMfcViewer* m_pViewer = nullptr;
    wxWindow* m_pParent = nullptr;

    // The window while DoModal runs.
    wxDialog* m_pWnd = nullptr;

private:
    bool PositionsExist() const;
    void EndDialog(int result);
    void Repaint();
    int m_nResult = 0;
};
