// The tree in a real window under Xvfb: painting, scroll bars and ranges.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/wx.h>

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

}  // namespace
