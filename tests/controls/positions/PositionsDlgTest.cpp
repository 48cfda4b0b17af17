// The positions dialog and the description dialog in real windows under Xvfb: the
// tree they show, the buttons acting on the selected item's own record, the cursor
// after a delete, double clicks, Insert's refusals, Ok writing the file; then the
// view's commands on a world with viewpoints.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <Inventor/nodes/SoCamera.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "controls/positions/PositionDescDlg.h"
#include "controls/positions/PositionsDlg.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "resources/bitmaps/PositionBitmaps.h"
#include "support/DialogDriver.h"
#include "support/ViewProbe.h"
#include "support/ViewTestEnv.h"
#include "support/ViewerProbe.h"
#include "support/WxTestEnv.h"
#include "viewer/SoMfcViewer.h"
#include "viewer/ViewerTestUtil.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"
#include "world/positions/Positions.h"

namespace {

// Filled by the message sink that WxEnvironment installs and shared by both fixtures. Each
// fixture's SetUp empties it, and a test that checks several refusals in turn clears it between
// them, since the comparisons are against the whole vector.
std::vector<std::string> g_messages;

// Process-wide setup for the tests below. The base class starts wx first; the working directory,
// the message sink and Coin follow only if that start succeeded.
class WxEnvironment : public wxtest::Environment {
public:
    WxEnvironment() : wxtest::Environment("positions_gui", true) {}
    void SetUp() override {
        wxtest::Environment::SetUp();
        if (!Started()) return;
        wxtest::UseAsWorkDir(m_dir);
        // The sink stands in for a real message box, whose modal loop would wait for a click no
        // one makes. It notes the text and answers IDOK at once, so a refusal inside OnInsert
        // returns straight to the test.
        platform::SetMessageSink([](const std::string& text, const std::string&, unsigned flags) {
            // In Win32 style flags the icon sits in bits 4 to 7, so the mask drops the choice of
            // buttons: 0x31 is compared as 0x30. A message with another icon fails here and prints
            // its text.
            EXPECT_EQ(flags & 0xF0u, platform::MB_ICONEXCLAMATION) << text;
            g_messages.push_back(text);
            return platform::IDOK;
        });
        InitCoinOnce();
    }

private:
    // A member, not a local of SetUp: the directory has to last as long as the environment,
    // because the tests run with it as their working directory.
    testsupport::TempDir m_dir{"tolmen-positions-gui"};
};
// The initializer runs before main, which is early enough for googletest to pick the environment
// up. googletest owns the object and deletes it, so nothing here may free it through this pointer.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

void Pump(int rounds = 10) {
    wxtest::Pump(rounds);
}

using namespace wxtest::dialog;

// Runs script on the next modal description dialog; it must end it.
void OnNextDescription(std::function<void(CPositionDescDlg&)> script) {
    // Register the script before the call that opens the dialog. That call sits in the dialog's
    // own modal loop and does not return until the script has clicked a button.
    wxtest::OnNextModal<CPositionDescDlg>(std::move(script));
}

// Answers the next description dialog with text and OK, or Cancel.
void AnswerDescription(const std::string& text, bool ok = true) {
    // text and ok are captured by value because the lambda runs later, when this function has
    // returned and its arguments are gone.
    OnNextDescription([text, ok](CPositionDescDlg& d) {
        d.m_pEdit->SetValue(wxString::FromUTF8(text.c_str()));
        Click(&d, ok ? wxID_OK : wxID_CANCEL);
    });
}

// Runs the positions dialog modally with script inside its loop; script must end it.
int RunModal(CPositionsDlg& dlg, const std::function<void()>& script) {
    // The window is passed as a lookup, not as a pointer, because it belongs to the modal run:
    // DoModal has to be under way before m_pWnd names the window the script works on.
    return wxtest::RunModalWith([&dlg] { return dlg.DoModal(); }, [&dlg] { return dlg.m_pWnd; },
                                script);
}

// Direct children only, in tree order, so a comparison checks both the labels and their sequence.
std::vector<std::string> Labels(const CTreeNode* node) {
    std::vector<std::string> out;
    for (const CTreeNode* c : node->Children()) out.push_back(c->m_strText);
    return out;
}

// Comes from new and is handed over as a raw pointer; Build passes it to a list at once. Only the
// name, position and orientation are set here, the other fields stay as the constructor leaves
// them.
CCameraPosition* Make(const std::string& name, float x = 0) {
    auto* p = new CCameraPosition;
    p->SetDescription(name);
    p->m_position = SbVec3f(x, 0, 0);
    p->m_orientation = SbRotation::identity();
    return p;
}

// Measures text with the tree window's own font, so a test can call LayoutNodes and the mouse
// handlers itself, outside a paint. It draws on a live window, so it must be created inside the
// modal script and go before the window does.
class DcMetrics : public controls::TreeMetrics {
public:
    explicit DcMetrics(wxWindow* w) : m_dc(w) { m_dc.SetFont(w->GetFont()); }
    int TextHeight() const override { return m_dc.GetCharHeight(); }
    int TextWidth(const std::string& t) const override {
        return m_dc.GetTextExtent(wxString::FromUTF8(t)).GetWidth();
    }

private:
    wxClientDC m_dc;
};

// A dialog over two lists of its own, with a viewer whose camera Insert and Add take.
class PositionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        // The camera at 1 2 3 is what a later Insert has to copy into its new record. The scene
        // comes with a reference that TearDown gives back.
        m_scene = ReadScene(Vrml("Separator { PerspectiveCamera { position 1 2 3 } Cube { } }"));
        m_viewer = std::make_unique<SoMfcViewer>();
        m_viewer->SizeChanged(100, 100);
        m_viewer->AttachScene(m_scene);
        // Both lists keep a pointer to the fixture's string and not a copy, so changing m_url
        // would change the section they save under.
        m_user.m_pCurrentUrl = &m_url;
        m_world.m_pCurrentUrl = &m_url;
    }
    void TearDown() override {
        // The dialog goes first, as it holds plain pointers to the viewer, the cursor and the
        // lists. The viewer follows, and the scene's reference is dropped last, when nothing here
        // shows it any more.
        m_dlg.reset();
        m_viewer.reset();
        m_scene->unref();
    }
    // Fills the lists and builds the dialog over them.
    void Build(const std::vector<std::string>& user, const std::vector<std::string>& world) {
        // Can be called several times in a test. Records and dialog are replaced on each call, so
        // pointers and tree items fetched before it must be fetched again.
        m_user.RemoveAll();
        m_world.RemoveAll();
        // x runs on across both lists, which gives records of the same name different positions:
        // two user names and one world name get 10, 11 and 12.
        float x = 10;
        for (const std::string& n : user) m_user.AddTail(Make(n, x++));
        for (const std::string& n : world) m_world.AddTail(Make(n, x++));
        // Cleared after the filling, so a flag of 1 seen later comes from what the test did and
        // not from the setup.
        m_user.m_bModified = 0;
        m_world.m_bModified = 0;
        m_cursor.Attach(&m_user, &m_world);
        m_dlg = std::make_unique<CPositionsDlg>(&m_user, &m_world, nullptr);
        m_dlg->m_pCursor = &m_cursor;
        m_dlg->m_pViewer = m_viewer.get();
    }
    // The item of the record at index of list.
    CPositionTreeItem* Item(CPositionList& list, int index) {
        // The list is recognised by its address, and the category under it is assumed to hold its
        // items in list order, so index serves for both. An index past the end throws from at()
        // instead of reading beyond the children.
        CTreeNode* parent = &list == &m_user ? m_dlg->m_pUserNode : m_dlg->m_pPredefinedNode;
        return static_cast<CPositionTreeItem*>(parent->Children().at(index));
    }
    std::string SelectedLabel() {
        return m_dlg->SelectedItem() ? m_dlg->SelectedItem()->m_strText : "-";
    }
    // Puts the cursor into one string: list, index from 0 and name, as in "user 1 New", or "none"
    // if it stands on no record. One comparison then catches a wrong list, a wrong index and a
    // wrong record.
    std::string CursorAt() {
        if (!m_cursor.Current()) return "none";
        return std::string(m_cursor.m_pCurrentList == &m_user ? "user " : "world ") +
               std::to_string(m_cursor.m_nIndex) + " " + m_cursor.Current()->GetDescription();
    }

    // Declared before the lists that point to it. Members are destroyed in reverse order, so the
    // string outlives them.
    std::string m_url = "http://example.org/plaza.wrl";
    SoSeparator* m_scene = nullptr;
    std::unique_ptr<SoMfcViewer> m_viewer;
    CPositionList m_user, m_world;
    CPositionCursor m_cursor;
    std::unique_ptr<CPositionsDlg> m_dlg;
};

}  // namespace

TEST_F(PositionsDialog, TreeShowsBothListsAndSelectsTheLastAdded) {
    Build({"Porch", "Roof"}, {"Hall", "Stair"});
    CPositionTreeItem* root = m_dlg->m_pRoot;
    EXPECT_EQ(root->m_strText, "Vrml Positions");
    // The viewpoints' category comes first in the tree, although the dialog's constructor takes
    // the user list first.
    EXPECT_EQ(Labels(root),
              (std::vector<std::string>{"Pre-Defined Positions", "User-Defined Positions"}));
    EXPECT_EQ(Labels(m_dlg->m_pPredefinedNode), (std::vector<std::string>{"Hall", "Stair"}));
    EXPECT_EQ(Labels(m_dlg->m_pUserNode), (std::vector<std::string>{"Porch", "Roof"}));
    // The selection follows the filling: with viewpoints it ends on the last of them, without them
    // on the last user position, and with both lists empty on the user category. The three Build
    // calls of this test cover these cases in turn.
    EXPECT_EQ(SelectedLabel(), "Stair");
    for (const CTreeNode* n :
         {static_cast<const CTreeNode*>(root), static_cast<const CTreeNode*>(m_dlg->m_pUserNode)}) {
        EXPECT_EQ(n->m_nIconId, IDI_POSITION_GROUP);
        EXPECT_EQ(n->m_nCollapsedBoxId, IDI_TREE_COLLAPSED);
        EXPECT_EQ(n->m_nExpandedBoxId, IDI_TREE_EXPANDED);
        EXPECT_FALSE(n->m_bLeaf);
    }
    EXPECT_EQ(Item(m_user, 1)->m_nIconId, IDI_CAMERA_POSITION);
    EXPECT_TRUE(Item(m_user, 1)->m_bLeaf);
    // The item holds the list's own record by pointer. The buttons depend on this, as names need
    // not be unique.
    EXPECT_EQ(Item(m_user, 1)->m_pRecord, m_user.GetAt(1));
    for (int id : {359, 360, 361, 362}) EXPECT_TRUE(res::LoadPositionBitmap(id).IsOk()) << id;
    EXPECT_FALSE(res::LoadPositionBitmap(363).IsOk());

    Build({"Porch"}, {});
    EXPECT_EQ(SelectedLabel(), "Porch");

    // Empty lists: the root and two empty categories; Go To and Ok still close with
    // IDOK and the description of an earlier closing.
    Build({}, {});
    EXPECT_EQ(SelectedLabel(), "User-Defined Positions");
    EXPECT_TRUE(m_dlg->m_pPredefinedNode->Children().empty());
    // A marker value: with a category selected there is no position to hand back, so neither
    // button may overwrite it.
    m_dlg->m_strSelected = "earlier";
    // Mind the ids: wxID_OK is the button labelled Go To, while the one labelled Ok has
    // IDC_POSITIONS_OK. Both end the dialog with IDOK.
    EXPECT_EQ(RunModal(*m_dlg, [&] { Click(m_dlg->m_pWnd, wxID_OK); }), platform::IDOK);
    EXPECT_EQ(m_dlg->m_strSelected, "earlier");
    EXPECT_EQ(RunModal(*m_dlg, [&] { Click(m_dlg->m_pWnd, IDC_POSITIONS_OK); }), platform::IDOK);
    EXPECT_EQ(m_dlg->m_strSelected, "earlier");
    // Escape and the close box cancel; they are no Go To.
    Build({"Porch"}, {});
    m_dlg->m_strSelected = "earlier";
    EXPECT_EQ(RunModal(*m_dlg,
                       [&] {
                           // The key event is built by hand and given straight to the window's
                           // handler, so the check needs no keyboard focus. wxKeyEvent's
                           // constructor takes no key, hence the assignment to m_keyCode.
                           wxKeyEvent escape(wxEVT_CHAR_HOOK);
                           escape.m_keyCode = WXK_ESCAPE;
                           m_dlg->m_pWnd->GetEventHandler()->ProcessEvent(escape);
                       }),
              platform::IDCANCEL);
    EXPECT_EQ(RunModal(*m_dlg, [&] { m_dlg->m_pWnd->Close(); }), platform::IDCANCEL);
    EXPECT_EQ(m_dlg->m_strSelected, "earlier");
}

TEST_F(PositionsDialog, LaidOutFromDialogUnits) {
    // The last viewpoint, "Tower top", is the one selected after building. The description dialog
    // must show it further down, and Go To must return it at the end.
    Build({"Porch", "Roof", "Cellar"}, {"Hall", "Stair", "Tower top"});
    RunModal(*m_dlg, [&] {
        wxDialog* w = m_dlg->m_pWnd;
        EXPECT_EQ(w->GetTitle(), "VRML Positions ");
        // Dialog units depend on the font, so the expected pixels are converted by the window
        // under test and are not written as fixed numbers.
        EXPECT_EQ(w->GetClientSize(), w->ConvertDialogToPixels(wxSize(251, 140)));
        // Positions and sizes are in dialog units, and the labels include the & that marks the
        // access key.
        struct Ctl {
            int id;
            const char* text;
            int x, y, cx, cy;
        } ctls[] = {
            {IDC_POSITIONS_LABEL, "Position Descriptions:", 7, 4, 85, 8},
            {wxID_OK, "&Go To", 206, 9, 41, 14},
            {IDC_POSITIONS_JUMP, "&Jump To", 206, 25, 41, 14},
            {IDC_POSITIONS_EDIT, "&Edit", 206, 48, 41, 14},
            {IDC_POSITIONS_INSERT, "&Insert", 206, 64, 41, 14},
            {IDC_POSITIONS_ADD, "&Add", 206, 80, 41, 14},
            {IDC_POSITIONS_DELETE, "&Delete", 206, 96, 41, 14},
            {IDC_POSITIONS_OK, "&Ok", 206, 119, 41, 14},
        };
        for (const Ctl& c : ctls) {
            wxWindow* ctl = w->FindWindow(c.id);
            ASSERT_NE(ctl, nullptr) << c.text;
            EXPECT_EQ(ctl->GetLabel(), c.text);
            EXPECT_EQ(ctl->GetPosition(), w->ConvertDialogToPixels(wxPoint(c.x, c.y))) << c.text;
            EXPECT_EQ(ctl->GetSize(), w->ConvertDialogToPixels(wxSize(c.cx, c.cy))) << c.text;
        }
        auto* goTo = dynamic_cast<wxButton*>(w->FindWindow(wxID_OK));
        ASSERT_NE(goTo, nullptr);
        // Being the default item, Go To is also what Enter presses.
        EXPECT_EQ(w->GetDefaultItem(), goTo);
        // The tree window stands where control 1027 was.
        ASSERT_NE(m_dlg->m_pTree, nullptr);
        EXPECT_EQ(m_dlg->m_pTree->GetId(), IDC_POSITIONS_TREE);
        EXPECT_TRUE(m_dlg->m_pTree->IsShown());
        EXPECT_EQ(m_dlg->m_pTree->GetPosition(), w->ConvertDialogToPixels(wxPoint(7, 15)));
        // With its corner at 7,15 the tree ends at x 201, 5 units short of the button column at
        // 206, and at y 133, level with the lower edge of Ok (119 + 14).
        EXPECT_EQ(m_dlg->m_pTree->GetSize(), w->ConvertDialogToPixels(wxSize(194, 118)));
        EXPECT_EQ(m_dlg->m_pTree->m_pRoot, m_dlg->m_pRoot);
        EXPECT_EQ(m_dlg->m_pTree->m_nIndent, 20);
        w->Move(20, 20);
        Shot("positions_dialog");

        // The description dialog over it, as Edit opens it.
        OnNextDescription([](CPositionDescDlg& d) {
            EXPECT_EQ(d.GetTitle(), "VRML Position Description");
            EXPECT_EQ(d.GetParent(), nullptr);
            EXPECT_EQ(d.GetClientSize(), d.ConvertDialogToPixels(wxSize(174, 61)));
            EXPECT_EQ(d.m_pEdit->GetId(), IDC_POSITION_DESCRIPTION);
            EXPECT_EQ(d.m_pEdit->GetPosition(), d.ConvertDialogToPixels(wxPoint(5, 17)));
            EXPECT_EQ(d.m_pEdit->GetValue(), "Tower top");
            EXPECT_EQ(d.FindWindow(wxID_OK)->GetLabel(), "&OK");
            EXPECT_EQ(d.FindWindow(wxID_CANCEL)->GetLabel(), "&Cancel");
            EXPECT_EQ(d.FindWindow(wxID_OK)->GetPosition(),
                      d.ConvertDialogToPixels(wxPoint(35, 41)));
            EXPECT_EQ(d.FindWindow(wxID_CANCEL)->GetPosition(),
                      d.ConvertDialogToPixels(wxPoint(88, 41)));
            d.Move(120, 330);
            Shot("position_description");
            Click(&d, wxID_CANCEL);
        });
        Click(w, IDC_POSITIONS_EDIT);
        Click(w, wxID_OK);
    });
    EXPECT_EQ(m_dlg->m_pTree, nullptr);  // went with the window; the items stay
    EXPECT_EQ(m_dlg->m_strSelected, "Tower top");
}

TEST_F(PositionsDialog, ButtonsActOnTheSelectedItemsOwnRecord) {
    Build({"Same", "Same", "Hall"}, {"Hall"});
    // Kept as pointers because the two records share a name, so only their addresses tell which
    // one an action touched.
    CCameraPosition* first = m_user.GetAt(0);
    CCameraPosition* second = m_user.GetAt(1);

    // Edit the second of two of one name: only it changes, with its flight values
    // carried through.
    second->m_dwell = 5.0f;
    second->m_bEaseA = 0;
    Item(m_user, 1)->Select();
    OnNextDescription([](CPositionDescDlg& d) {
        EXPECT_EQ(d.m_pEdit->GetValue(), "Same");
        EXPECT_FLOAT_EQ(d.m_fDwell, 5.0f);
        EXPECT_EQ(d.m_bEaseA, 0);
        d.m_pEdit->SetValue("Renamed");
        Click(&d, wxID_OK);
    });
    // Called with no window open: the items and their selection belong to the dialog object from
    // its construction, so the handlers work without a modal run.
    m_dlg->OnEdit();
    EXPECT_EQ(second->GetDescription(), "Renamed");
    EXPECT_EQ(Item(m_user, 1)->m_strText, "Renamed");
    EXPECT_FLOAT_EQ(second->m_dwell, 5.0f);
    EXPECT_EQ(second->m_bEaseA, 0);
    EXPECT_EQ(first->GetDescription(), "Same");
    EXPECT_EQ(m_user.m_bModified, 1);

    // Cancel changes nothing.
    AnswerDescription("Ignored", false);
    m_dlg->OnEdit();
    EXPECT_EQ(second->GetDescription(), "Renamed");

    // Go To hands back the selected record itself, not the first of its name.
    Item(m_user, 2)->Select();
    EXPECT_EQ(RunModal(*m_dlg, [&] { Click(m_dlg->m_pWnd, wxID_OK); }), platform::IDOK);
    EXPECT_EQ(m_dlg->m_strSelected, "Hall");
    EXPECT_EQ(m_dlg->m_pSelectedRecord, m_user.GetAt(2));
    EXPECT_EQ(m_dlg->m_bJump, 0);
    Item(m_world, 0)->Select();
    EXPECT_EQ(RunModal(*m_dlg, [&] { Click(m_dlg->m_pWnd, IDC_POSITIONS_JUMP); }), platform::IDOK);
    EXPECT_EQ(m_dlg->m_pSelectedRecord, m_world.GetAt(0));
    EXPECT_EQ(m_dlg->m_bJump, 1);

    // Deleting the world's "Hall" leaves the user's "Hall" alone and does not mark the
    // user list.
    m_user.m_bModified = 0;
    // The earlier edit had left the user list marked, so the flag was reset just above. It must
    // stay 0, since a viewpoint is not part of what the user list saves.
    Item(m_world, 0)->Select();
    m_dlg->OnDelete();
    EXPECT_EQ(m_world.GetCount(), 0);
    ASSERT_EQ(m_user.GetCount(), 3);
    EXPECT_EQ(m_user.GetAt(2)->GetDescription(), "Hall");
    EXPECT_EQ(m_user.m_bModified, 0);
    EXPECT_EQ(m_dlg->m_pSelectedRecord, nullptr);  // the record handed back has gone

    // Delete the first of the renamed pair's old name: the one selected goes.
    Build({"Same", "Same"}, {});
    first = m_user.GetAt(0);
    second = m_user.GetAt(1);
    Item(m_user, 1)->Select();
    // From here on second must not be used, as its record has been deleted. The checks compare
    // with first alone.
    m_dlg->OnDelete();
    ASSERT_EQ(m_user.GetCount(), 1);
    EXPECT_EQ(m_user.GetAt(0), first);
    EXPECT_EQ(m_user.m_bModified, 1);
    EXPECT_EQ(Labels(m_dlg->m_pUserNode), (std::vector<std::string>{"Same"}));
    EXPECT_EQ(Item(m_user, 0)->m_pRecord, first);

    // Edit and Delete on the root or a category do nothing, and say nothing.
    m_dlg->m_pUserNode->Select();
    m_dlg->OnEdit();
    m_dlg->OnDelete();
    EXPECT_EQ(m_user.GetCount(), 1);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(PositionsDialog, DeletePlacesTheCursorAndTheSelection) {
    // cursor is in the format of CursorAt, and selected is the label of the tree item chosen after
    // the delete. The two follow different rules: with the last of three viewpoints deleted, the
    // cursor steps back to W2 while the selection moves to the user category.
    struct Case {
        const char* what;
        std::vector<std::string> user, world;
        bool fromUser;
        int index;
        const char* cursor;
        const char* selected;
    } cases[] = {
        {"only user position, world has two",
         {"U1"},
         {"W1", "W2"},
         true,
         0,
         "world 1 W2",
         "Vrml Positions"},
        {"only user position, no world", {"U1"}, {}, true, 0, "none", "Vrml Positions"},
        {"user position in the middle", {"U1", "U2", "U3"}, {"W"}, true, 1, "user 1 U3", "U3"},
        {"last user position", {"U1", "U2", "U3"}, {"W"}, true, 2, "user 1 U2", "U2"},
        {"only viewpoint, user has one",
         {"U1"},
         {"W1"},
         false,
         0,
         "user 0 U1",
         "User-Defined Positions"},
        {"only viewpoint, no user", {}, {"W1"}, false, 0, "none", "User-Defined Positions"},
        {"viewpoint in the middle", {}, {"W1", "W2", "W3"}, false, 1, "world 1 W3", "W3"},
        {"last of several viewpoints",
         {"U1"},
         {"W1", "W2", "W3"},
         false,
         2,
         "world 1 W2",
         "User-Defined Positions"},
    };
    // In the middle of a list the index stays and the next record moves into it: deleting U2 at 1
    // leaves the cursor at 1, now U3. At the end it drops by one: deleting U3 at 2 gives 1, U2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.user, c.world);
        Item(c.fromUser ? m_user : m_world, c.index)->Select();
        m_dlg->OnDelete();
        EXPECT_EQ((c.fromUser ? m_user : m_world).GetCount(),
                  static_cast<int>((c.fromUser ? c.user : c.world).size()) - 1);
        EXPECT_EQ(CursorAt(), c.cursor);
        EXPECT_EQ(SelectedLabel(), c.selected);
        // The flag belongs to the user list, so a deleted viewpoint leaves it at 0 even if the
        // cursor moves into that list.
        EXPECT_EQ(m_user.m_bModified, c.fromUser ? 1 : 0);
    }
}

TEST_F(PositionsDialog, DoubleClickClosesOnlyOnAPosition) {
    Build({"Porch"}, {"Hall"});
    const int result = RunModal(*m_dlg, [&] {
        Pump();  // painted: the rows have their rectangles
        CTreeWnd* tree = m_dlg->m_pTree;
        ASSERT_NE(tree, nullptr);
        DcMetrics m(tree);
        // Works out the label rectangles with this test's own metrics, so the coordinates clicked
        // and the hit test inside the tree use the same numbers.
        tree->LayoutNodes(m);
        // A double click is a press, then the double click, at the same place.
        auto doubleClick = [&](CTreeNode* n) {
            // Two pixels inside the label's corner, clear of its edge. The coordinates are read
            // once, so the press and the double click land on the same spot.
            const int x = n->m_rcLabel.left + 2, y = n->m_rcLabel.top + 2;
            tree->LeftDown(m, x, y);
            tree->LeftDoubleClick(m, x, y);
            // Opening or closing a node shifts the rows below it, so the rectangles have to be
            // worked out again before the next click.
            tree->LayoutNodes(m);
        };
        // Categories start open, so the first double click closes this one and the second opens
        // it. The press that comes before also selects it, and the dialog stays up.
        doubleClick(m_dlg->m_pUserNode);
        EXPECT_TRUE(m_dlg->m_pWnd->IsModal());
        EXPECT_FALSE(m_dlg->m_pUserNode->m_bExpanded);
        EXPECT_EQ(SelectedLabel(), "User-Defined Positions");
        doubleClick(m_dlg->m_pUserNode);
        EXPECT_TRUE(m_dlg->m_pUserNode->m_bExpanded);
        doubleClick(m_dlg->m_pRoot);
        EXPECT_TRUE(m_dlg->m_pWnd->IsModal());
        EXPECT_FALSE(m_dlg->m_pRoot->m_bExpanded);
        doubleClick(m_dlg->m_pRoot);
        EXPECT_TRUE(m_dlg->m_pRoot->m_bExpanded);
        EXPECT_FALSE(m_dlg->m_pUserNode->m_bExpanded);  // collapsed with the root
        // Reopening the root leaves the category closed. It has to be opened as well, or the
        // position below would have no row to click.
        doubleClick(m_dlg->m_pUserNode);
        EXPECT_EQ(m_dlg->m_strSelected, "");
        EXPECT_EQ(m_dlg->m_bJump, 0);
        // On a position it closes, jumping there.
        doubleClick(Item(m_user, 0));
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(m_dlg->m_strSelected, "Porch");
    EXPECT_EQ(m_dlg->m_pSelectedRecord, m_user.GetAt(0));
    EXPECT_EQ(m_dlg->m_bJump, 1);
    // The next opening starts without the jump.
    EXPECT_EQ(RunModal(*m_dlg,
                       [&] {
                           // m_bJump was left at 1 by the double click. It must be back at 0 once
                           // the dialog is open again, or this plain Go To would be taken for a
                           // jump.
                           EXPECT_EQ(m_dlg->m_bJump, 0);
                           Click(m_dlg->m_pWnd, wxID_OK);
                       }),
              platform::IDOK);
}

TEST_F(PositionsDialog, InsertAndAddTakeTheCamera) {
    const std::string where =
        "Select a position in the User-Defined list to insert at. If the list is empty, use the "
        "Add button instead.";
    const std::string userOnly = "You can only insert a position in the user defined list.";
    // "Hall" is in both lists on purpose: whether Insert refuses must depend on the list of the
    // selected item, not on its name.
    Build({"A", "Hall", "C"}, {"Hall"});

    // Refusals: the root, a category, a world viewpoint.
    for (CTreeNode* n :
         {static_cast<CTreeNode*>(m_dlg->m_pRoot), static_cast<CTreeNode*>(m_dlg->m_pUserNode)}) {
        g_messages.clear();
        n->Select();
        // No answer is registered for a description dialog here, because a refusal has to come
        // before one is opened.
        m_dlg->OnInsert();
        EXPECT_EQ(g_messages, std::vector<std::string>{where});
    }
    g_messages.clear();
    Item(m_world, 0)->Select();
    m_dlg->OnInsert();
    EXPECT_EQ(g_messages, std::vector<std::string>{userOnly});
    EXPECT_EQ(m_user.GetCount(), 3);
    EXPECT_EQ(m_user.m_bModified, 0);

    // A user position named like a viewpoint is a place to insert at.
    g_messages.clear();
    Item(m_user, 1)->Select();
    AnswerDescription("New");
    // The new record takes the selected one's index and pushes it down: "Hall" moves from 1 to 2,
    // and both the selection and the cursor end on "New" at 1.
    m_dlg->OnInsert();
    EXPECT_TRUE(g_messages.empty());
    ASSERT_EQ(m_user.GetCount(), 4);
    CCameraPosition* made = m_user.GetAt(1);
    EXPECT_EQ(made->GetDescription(), "New");
    EXPECT_EQ(m_user.GetAt(2)->GetDescription(), "Hall");
    EXPECT_EQ(made->m_position, SbVec3f(1, 2, 3));  // the viewer's camera
    EXPECT_FLOAT_EQ(made->m_dwell, 1.0f);
    EXPECT_FLOAT_EQ(made->m_nextDuration, 3.0f);
    EXPECT_FLOAT_EQ(made->m_prevDuration, 3.0f);
    EXPECT_EQ(made->m_bEaseA, 1);
    EXPECT_EQ(made->m_bEaseB, 1);
    EXPECT_EQ(m_user.m_bModified, 1);
    EXPECT_EQ(Labels(m_dlg->m_pUserNode), (std::vector<std::string>{"A", "New", "Hall", "C"}));
    EXPECT_EQ(Item(m_user, 1)->m_pRecord, made);
    EXPECT_EQ(SelectedLabel(), "New");
    EXPECT_EQ(CursorAt(), "user 1 New");

    // Cancel adds nothing.
    AnswerDescription("Nothing", false);
    m_dlg->OnInsert();
    AnswerDescription("Nothing", false);
    m_dlg->OnAdd();
    EXPECT_EQ(m_user.GetCount(), 4);

    // Add appends whatever is selected.
    m_dlg->m_pRoot->Select();
    m_user.m_bModified = 0;
    // The camera is moved so that the next record must hold 4 5 6. A position remembered from the
    // earlier Insert would show as 1 2 3.
    m_viewer->GetCamera()->position = SbVec3f(4, 5, 6);
    AnswerDescription("Last");
    m_dlg->OnAdd();
    ASSERT_EQ(m_user.GetCount(), 5);
    EXPECT_EQ(m_user.GetAt(4)->GetDescription(), "Last");
    EXPECT_EQ(m_user.GetAt(4)->m_position, SbVec3f(4, 5, 6));
    EXPECT_EQ(m_user.GetAt(4)->m_bEaseB, 1);
    EXPECT_EQ(m_user.m_bModified, 1);
    EXPECT_EQ(SelectedLabel(), "Last");
    EXPECT_EQ(CursorAt(), "user 4 Last");

    // More than 80 characters are refused on OK; the dialog stays up until corrected.
    m_user.m_bModified = 0;
    OnNextDescription([](CPositionDescDlg& d) {
        // A maximum length of 0 lifts the control's own limit, so the check made on OK is the one
        // that meets the long text.
        d.m_pEdit->SetMaxLength(0);  // as if pasted past the limit
        d.m_pEdit->SetValue(wxString(81, 'x'));
        Click(&d, wxID_OK);
        // The click has returned with the dialog still modal, so the same script can correct the
        // text and click again. 81 characters are refused and 80 are accepted, which fixes the
        // limit on both sides.
        EXPECT_TRUE(d.IsModal());
        d.m_pEdit->SetValue(wxString(80, 'y'));
        Click(&d, wxID_OK);
    });
    m_dlg->OnAdd();
    EXPECT_EQ(g_messages, std::vector<std::string>{"Enter no more than 80 characters."});
    EXPECT_EQ(m_user.GetAt(5)->GetDescription(), std::string(80, 'y'));
}

TEST_F(PositionsDialog, OkWritesTheUsersPositions) {
    Build({"Porch", "Roof"}, {"Hall"});
    Item(m_user, 0)->Select();
    RunModal(*m_dlg, [&] { Click(m_dlg->m_pWnd, wxID_OK); });
    // Set by hand, since nothing was edited in this test. Its return to 0 below shows that Ok
    // saved the list.
    m_user.m_bModified = 1;
    EXPECT_EQ(RunModal(*m_dlg, [&] { Click(m_dlg->m_pWnd, IDC_POSITIONS_OK); }), platform::IDOK);
    EXPECT_EQ(m_dlg->m_strSelected, "Porch");  // kept from the earlier closing
    EXPECT_EQ(m_user.m_bModified, 0);
    platform::IniFile ini(CPositionList::FilePath());
    ASSERT_TRUE(ini.Load());
    // The section named by the URL holds the count, and a position has a section of its own,
    // numbered from 1: "Roof" at index 1 is C2. The default of -1 keeps a missing key apart from a
    // stored count of 0.
    EXPECT_EQ(ini.GetInt(m_url, "Camera Count", -1), 2);
    EXPECT_EQ(ini.GetString(m_url + " C2", "Description"), "Roof");
    EXPECT_FALSE(ini.HasSection(m_url + " C3"));  // viewpoints are not saved
}

// ---- the view's commands ----------------------------------------------------------------

namespace {

// Runs the commands against a real view in a frame, with the description dialog and the positions
// dialog answered by scripts as above.
class ViewPositions : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        m_view = wxtest::OpenView(m_frame, &m_doc, "positions", 240, 100);
        ASSERT_NE(m_view, nullptr);
        ASSERT_NE(m_view->GetViewer(), nullptr);
    }
    void TearDown() override {
        // wx puts off the deletion of a top-level window until its event loop is idle. The pumping
        // lets that happen while m_doc, which the view was opened on, still exists.
        m_frame->Destroy();
        Pump();
    }
    int Load(const std::string& url) {
        // The world is read from a file in the source tree but loaded under the given URL, which
        // is the key its positions are saved and found by.
        return wxtest::LoadWorld(m_view, wxtest::SourcePath("examples/viewpoints.wrl"), url);
    }
    std::vector<std::string> Names(const CPositionList& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.GetCount(); ++i) out.push_back(l.GetAt(i)->GetDescription());
        return out;
    }
    SbVec3f CameraAt() { return m_view->GetViewer()->GetCamera()->position.getValue(); }
    // Add View, twice under one name ("Far"), from z = 20 and then z = 30.
    void AddViewTwiceAsFar(SoMfcViewer* viewer) {
        for (float z : {20.0f, 30.0f}) {
            // A flight still under way could move the camera again, so it is ended before the
            // position is set.
            viewer->EndFlight(0);
            viewer->GetCamera()->position = SbVec3f(0, 1, z);
            OnNextDescription([this](CPositionDescDlg& d) {
                // Checked from within the script, as this is the time when the view must count as
                // busy. The callers check that the mark has gone once the command is over.
                EXPECT_TRUE(static_cast<bool>(m_view->m_bBusy));
                d.m_pEdit->SetValue("Far");
                Click(&d, wxID_OK);
            });
            m_view->OnAddView();
        }
    }

    wxFrame* m_frame = nullptr;
    CDunelDoc m_doc;
    CDunelView* m_view = nullptr;
};

}  // namespace

TEST_F(ViewPositions, ViewpointsAddViewSelectPositionsAndARestart) {
    const std::string url = "http://example.org/viewpoints.wrl";
    ASSERT_EQ(Load(url), 1);
    const std::vector<std::string> viewpoints{"Entrance", "Fountain", "Tower", "Garden"};
    EXPECT_EQ(Names(testsupport::Probe(*m_view).m_worldPositions), viewpoints);
    ASSERT_NE(testsupport::Probe(*m_view).m_pPositionsDlg, nullptr);
    EXPECT_EQ(Labels(testsupport::Probe(*m_view).m_pPositionsDlg->m_pPredefinedNode), viewpoints);
    // After loading, the cursor stands on the first viewpoint, before any command has moved it.
    EXPECT_EQ(m_view->m_positionCursor.Current(),
              testsupport::Probe(*m_view).m_worldPositions.GetAt(0));

    // Going to a name jumps when the movement value is 0.
    SoMfcViewer* viewer = m_view->GetViewer();
    // At 0 the camera arrives within the call, so its position can be checked on the next line.
    // The value goes back to 3 afterwards, and the later checks of speed and flight duration rely
    // on that.
    viewer->SetMovementSpeed(0.0f);
    m_view->GoToPosition("Tower");
    EXPECT_EQ(CameraAt(), testsupport::Probe(*m_view).m_worldPositions.GetAt(2)->m_position);
    EXPECT_EQ(m_view->m_positionCursor.Current(),
              testsupport::Probe(*m_view).m_worldPositions.GetAt(2));
    viewer->SetMovementSpeed(3.0f);

    AddViewTwiceAsFar(viewer);
    EXPECT_FALSE(static_cast<bool>(m_view->m_bBusy));
    ASSERT_EQ(Names(m_view->m_userPositions), (std::vector<std::string>{"Far", "Far"}));
    EXPECT_EQ(m_view->m_userPositions.m_bModified, 1);
    EXPECT_EQ(m_view->m_userPositions.GetAt(1)->m_position, SbVec3f(0, 1, 30));
    // Good for the world loaded now. After the reload at the end the test asks the view for its
    // dialog again instead of using this pointer.
    CPositionsDlg* dlg = testsupport::Probe(*m_view).m_pPositionsDlg;
    EXPECT_EQ(Labels(dlg->m_pUserNode), (std::vector<std::string>{"Far", "Far"}));
    // Cancel adds nothing.
    OnNextDescription([](CPositionDescDlg& d) { Click(&d, wxID_CANCEL); });
    m_view->OnAddView();
    EXPECT_EQ(m_view->m_userPositions.GetCount(), 2);

    // Select Positions, Jump To the second "Far": the camera is there at once, the
    // cursor on that record, and the movement value is back.
    wxTheApp->CallAfter([this, dlg] {
        ASSERT_NE(dlg->m_pWnd, nullptr);
        EXPECT_TRUE(static_cast<bool>(m_view->m_bBusy));
        static_cast<CPositionTreeItem*>(dlg->m_pUserNode->Children().at(1))->Select();
        Shot("positions_from_view");
        Click(dlg->m_pWnd, IDC_POSITIONS_JUMP);
    });
    // Moved away first, so that finding the camera at 0 1 30 afterwards proves the jump.
    viewer->GetCamera()->position = SbVec3f(0, 0, 0);
    m_view->OnSelectPositions();
    EXPECT_FALSE(static_cast<bool>(m_view->m_bBusy));
    EXPECT_EQ(CameraAt(), SbVec3f(0, 1, 30));
    EXPECT_EQ(m_view->m_positionCursor.Current(), m_view->m_userPositions.GetAt(1));
    EXPECT_FLOAT_EQ(viewer->GetMovementSpeed(), 3.0f);

    // Go To on a viewpoint flies there over the movement value.
    wxTheApp->CallAfter([dlg] {
        static_cast<CPositionTreeItem*>(dlg->m_pPredefinedNode->Children().at(1))->Select();
        Click(dlg->m_pWnd, wxID_OK);
    });
    m_view->OnSelectPositions();
    EXPECT_TRUE(viewer->IsFlying());
    // While flying the camera is not there yet, so the check reads the flight's target, "Fountain"
    // at index 1. The duration is the movement value of 3.
    EXPECT_EQ(testsupport::Probe(*viewer).m_flightEndPosition,
              testsupport::Probe(*m_view).m_worldPositions.GetAt(1)->m_position);
    EXPECT_FLOAT_EQ(testsupport::Probe(*viewer).m_fFlightDuration, 3.0f);
    // Ends the flight so that it does not run on into the loading of the next world.
    viewer->EndFlight(0);

    // A restart: the next world writes this world's positions, and loading this world
    // again reads them back.
    std::string other = wxtest::SourcePath("examples/cube.wrl");
    // The new URL is put in place before loading the cube, and no positions were ever saved under
    // it. The user list must therefore come up empty, without the two "Far" entries.
    m_view->m_strCurrentUrl = "http://example.org/cube.wrl";
    ASSERT_EQ(m_view->LoadWorld(other), 1);
    EXPECT_EQ(m_view->m_userPositions.GetCount(), 0);
    ASSERT_EQ(Load(url), 1);
    EXPECT_EQ(Names(m_view->m_userPositions), (std::vector<std::string>{"Far", "Far"}));
    // Both entries share a name, so the position is what shows that the second came back in its
    // place with its own values.
    EXPECT_EQ(m_view->m_userPositions.GetAt(1)->m_position, SbVec3f(0, 1, 30));
    EXPECT_EQ(Labels(testsupport::Probe(*m_view).m_pPositionsDlg->m_pUserNode),
              (std::vector<std::string>{"Far", "Far"}));
    EXPECT_TRUE(g_messages.empty());
}
