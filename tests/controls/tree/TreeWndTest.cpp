// The tree in a real window under Xvfb: painting, scroll bars and ranges.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/wx.h>
#include <map>

#include "controls/tree/TreeWnd.h"
#include "support/WxTestEnv.h"

namespace {

class TreeWndGui : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(wxtest::StartApp("tree_gui")) << "needs an X display";
        wxInitAllImageHandlers();
    }
    static void TearDownTestSuite() { wxEntryCleanup(); }
    void Pump() { wxtest::PumpFor(100); }
};

TEST_F(TreeWndGui, PaintsRowsAndAdjustsScrollRanges) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(300, 200));
    wxPanel* panel = new wxPanel(frame);
    wxWindow* control = new wxWindow(panel, 1001, wxPoint(10, 10), wxSize(200, 120));
    CTreeWnd* wnd = new CTreeWnd(20);
    ASSERT_TRUE(wnd->TakeOver(control));
    EXPECT_EQ(wnd->GetId(), 1001);
    EXPECT_NE(wnd->FindWindow(CTreeWnd::kHScrollId), nullptr);
    EXPECT_NE(wnd->FindWindow(CTreeWnd::kVScrollId), nullptr);

    CTreeNode root("Camera Positions", 0, 0, 0, false);
    CTreeNode* world = new CTreeNode("World Views", 0, 0, 0, false);
    root.AppendChild(world);
    for (int i = 0; i < 12; ++i)
        world->AppendChild(new CTreeNode("Camera " + std::to_string(i + 1), 0, 0, 0, true));
    wnd->m_pRoot = &root;
    frame->Show();
    Pump();

    wxBitmap bmp(200, 120);
    {
        wxMemoryDC dc(bmp);
        dc.SetFont(wnd->GetFont());
        wnd->Paint(dc);
    }
    EXPECT_EQ(wnd->ScrollMax(wxVERTICAL), 14);
    EXPECT_TRUE(wnd->m_pVScroll->IsShown());  // 14 rows do not fit in 120 pixels
    EXPECT_FALSE(wnd->m_pHScroll->IsShown());
    // The selected (last added) row is scrolled out of view; the first row is not
    // selected, so its label background is white and the text dark.
    wxImage img = bmp.ConvertToImage();
    int blue = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetBlue(x, y) == 255 && img.GetRed(x, y) == 0) ++blue;
    EXPECT_EQ(blue, 0);

    // Scroll to the bottom: the selected row shows with its blue highlight.
    wnd->Scroll(wxVERTICAL, CTreeWnd::Bottom);
    {
        wxMemoryDC dc(bmp);
        dc.SetFont(wnd->GetFont());
        wnd->Paint(dc);
    }
    img = bmp.ConvertToImage();
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetBlue(x, y) == 255 && img.GetRed(x, y) == 0) ++blue;
    EXPECT_GT(blue, 50);
    if (!testsupport::ShotsDir().empty())
        img.SaveFile(testsupport::ShotsDir() + "/tree.png", wxBITMAP_TYPE_PNG);

    // The tree shrinks: the position above the new maximum drops to max - 1.
    world->ToggleExpanded();
    {
        wxMemoryDC dc(bmp);
        dc.SetFont(wnd->GetFont());
        wnd->Paint(dc);
    }
    EXPECT_EQ(wnd->ScrollMax(wxVERTICAL), 2);
    EXPECT_EQ(wnd->ScrollPos(wxVERTICAL), 1);
    EXPECT_FALSE(wnd->m_pVScroll->IsShown());
    wnd->m_pRoot = nullptr;
    frame->Destroy();
    Pump();
}

// A shown tree paints when it changes, not again and again by itself (its scroll bars,
// set on each paint, must not ask for the next one), and loads each icon once.
TEST_F(TreeWndGui, PaintsOnlyWhenItChangesAndLoadsEachIconOnce) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(300, 200));
    CTreeWnd* wnd = new CTreeWnd(20);
    ASSERT_TRUE(wnd->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 120)));
    std::map<int, int> loads;
    wnd->m_loadIcon = [&](int id) {
        ++loads[id];
        wxBitmap b(16, 16);
        return b;
    };
    CTreeNode root("Users", 1, 2, 3, false);
    for (int i = 0; i < 50; ++i) {
        CTreeNode* user = new CTreeNode("user " + std::to_string(i), 4, 2, 3, false);
        root.AppendChild(user);
        for (const char* item : {"Avatar", "Audio", "Text"})
            user->AppendChild(new CTreeNode(item, 5, 2, 3, true));
    }
    wnd->m_pRoot = &root;
    int paints = 0;
    wnd->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    frame->Show();
    ASSERT_TRUE(wxtest::PumpUntil([&] { return paints > 0; }, 5000));
    EXPECT_TRUE(wnd->m_pVScroll->IsShown());
    wxtest::PumpFor(300);  // what showing it asks for
    const int settled = paints;
    wxtest::PumpFor(500);
    EXPECT_LE(paints - settled, 1) << "the tree keeps painting itself";
    // Changed: painted again; scrolled to the end: rows never drawn before, no icon again.
    root.Children()[7]->Select();
    wnd->Refresh();
    ASSERT_TRUE(wxtest::PumpUntil([&] { return paints > settled; }, 5000));
    wnd->Scroll(wxVERTICAL, CTreeWnd::Bottom);
    wxtest::PumpFor(200);
    for (const auto& [id, n] : loads) EXPECT_EQ(n, 1) << "icon " << id;
    EXPECT_EQ(loads.size(), 4u);  // root, user, leaf and the expanded box
    wnd->m_pRoot = nullptr;
    frame->Destroy();
    Pump();
}

}  // namespace
