#include <gtest/gtest.h>

#include "controls/tree/TreeWnd.h"

namespace {

// Every label is 8 pixels a character, text 12 high: rows are 16 apart.
class FixedMetrics : public controls::TreeMetrics {
public:
    int TextHeight() const override { return 12; }
    int TextWidth(const std::string& t) const override { return 8 * static_cast<int>(t.size()); }
};

CTreeNode* Node(const char* text, bool leaf = false) {
    return new CTreeNode(text, 1, 2, 3, leaf);
}

TEST(TreeNode, AddingAndRemovingKeepInvariants) {
    CTreeNode root("Positions", 1, 2, 3, false);
    CTreeNode* cat = Node("World");
    root.AppendChild(cat);
    EXPECT_TRUE(root.m_bExpanded);
    EXPECT_FALSE(root.m_bNoChildren);
    EXPECT_EQ(cat->m_nDepth, 1);
    CTreeNode* a = Node("a", true);
    cat->AppendChild(a);
    EXPECT_EQ(root.FindSelected(), a);  // the added child is selected, only it
    EXPECT_FALSE(cat->m_bSelected);

    // Appending to a leaf appends to its parent, after the last child.
    CTreeNode* b = Node("b", true);
    a->AppendChild(b);
    ASSERT_EQ(cat->Children().size(), 2u);
    EXPECT_EQ(cat->Children()[1], b);
    EXPECT_EQ(b->m_nDepth, 2);

    // An index past the end appends; a valid index inserts before.
    CTreeNode* c = Node("c", true);
    cat->InsertChild(c, 99);
    EXPECT_EQ(cat->Children().back(), c);
    CTreeNode* d = Node("d", true);
    cat->InsertChild(d, 0);
    EXPECT_EQ(cat->Children().front(), d);
    EXPECT_EQ(root.CountDescendants(), 5);

    // Removing the last child leaves the node collapsed without a box.
    for (CTreeNode* n : std::vector<CTreeNode*>(cat->Children())) cat->RemoveChild(n);
    EXPECT_TRUE(cat->m_bNoChildren);
    EXPECT_FALSE(cat->m_bExpanded);
    EXPECT_EQ(root.CountDescendants(), 1);
}

// One node selected at a time, whatever was removed, cleared or adopted in between.
TEST(TreeNode, OneSelectedThroughRemovalsClearsAndAdoptions) {
    CTreeNode root("r", 0, 0, 0, false);
    CTreeNode* a = Node("a");
    root.AppendChild(a);
    CTreeNode* a1 = Node("a1", true);
    a->AppendChild(a1);
    EXPECT_EQ(root.FindSelected(), a1);
    // The selected node goes with its parent; selecting again finds nothing stale.
    root.RemoveChild(a);
    CTreeNode* b = Node("b");
    root.AppendChild(b);
    EXPECT_EQ(root.FindSelected(), b);
    b->DeleteChildren();
    CTreeNode* b1 = Node("b1", true);
    b->AppendChild(b1);
    b1->Select();
    // Cleared from outside: the next selection still leaves one.
    root.ClearSelection();
    b->Select();
    EXPECT_TRUE(b->m_bSelected);
    EXPECT_FALSE(b1->m_bSelected);
    // A subtree built apart, with its own selection, joins: only the new child is selected.
    CTreeNode* c = Node("c");
    CTreeNode* c1 = Node("c1", true);
    c->AppendChild(c1);
    ASSERT_TRUE(c1->m_bSelected);
    root.InsertChild(c, 0);
    EXPECT_TRUE(c->m_bSelected);
    EXPECT_FALSE(c1->m_bSelected);
    EXPECT_FALSE(b->m_bSelected);
    b1->Select();
    int selected = 0;
    for (CTreeNode* n = &root; n; n = CTreeWnd::NextVisible(n)) selected += n->m_bSelected;
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(root.FindSelected(), b1);
}

TEST(TreeNode, CollapseCollapsesExpandedChildren) {
    CTreeNode root("r", 0, 0, 0, false);
    CTreeNode* cat = Node("cat");
    root.AppendChild(cat);
    cat->AppendChild(Node("x", true));
    ASSERT_TRUE(cat->m_bExpanded);
    EXPECT_EQ(root.CountShownDescendants(), 2);
    root.ToggleExpanded();
    EXPECT_FALSE(cat->m_bExpanded);
    EXPECT_EQ(root.CountShownDescendants(), 0);
    root.ToggleExpanded();
    EXPECT_FALSE(cat->m_bExpanded);
    EXPECT_EQ(root.CountShownDescendants(), 1);
}

TEST(TreeNode, Navigation) {
    CTreeNode root("r", 0, 0, 0, false);
    CTreeNode* c1 = Node("c1");
    CTreeNode* c2 = Node("c2");
    root.AppendChild(c1);
    root.AppendChild(c2);
    CTreeNode* g1 = Node("g1", true);
    CTreeNode* g2 = Node("g2", true);
    c2->AppendChild(g1);
    c2->AppendChild(g2);
    // Display order from the root.
    std::vector<std::string> order;
    for (CTreeNode* n = &root; n; n = CTreeWnd::NextVisible(n)) order.push_back(n->m_strText);
    EXPECT_EQ(order, (std::vector<std::string>{"r", "c1", "c2", "g1", "g2"}));
    // First child of a second-level node yields its parent's earlier sibling.
    EXPECT_EQ(CTreeWnd::PreviousSibling(g1), c1);
    EXPECT_EQ(CTreeWnd::PreviousSibling(g2), g1);
    EXPECT_EQ(CTreeWnd::PreviousSibling(c1), nullptr);
    EXPECT_EQ(CTreeWnd::PreviousSibling(&root), nullptr);
    CTreeWnd::MarkAncestorLines(g1);
    EXPECT_FALSE(c2->m_bLineContinues);  // last child
    CTreeWnd::MarkAncestorLines(c1);
    EXPECT_FALSE(root.m_bLineContinues);
}

TEST(TreeWndLayout, RectanglesAndHitTests) {
    CTreeWnd wnd(20);
    CTreeNode root("root", 0, 0, 0, false);
    CTreeNode* cat = Node("cat");
    root.AppendChild(cat);
    CTreeNode* leaf = Node("leafy", true);
    cat->AppendChild(leaf);
    wnd.m_pRoot = &root;
    FixedMetrics m;
    wnd.LayoutNodes(m);
    struct Row {
        CTreeNode* n;
        int x0, y;
    } rows[] = {{&root, 0, 4}, {cat, 20, 20}, {leaf, 40, 36}};
    for (auto& r : rows) {
        EXPECT_EQ(r.n->m_rcIcon.left, r.x0 + 20) << r.n->m_strText;
        EXPECT_EQ(r.n->m_rcIcon.top, r.y);
        EXPECT_EQ(r.n->m_rcLabel.left, r.x0 + 44);
        EXPECT_EQ(r.n->m_rcLabel.right, r.x0 + 44 + 8 * static_cast<int>(r.n->m_strText.size()));
        EXPECT_EQ(r.n->m_rcLabel.bottom, r.y + 12);
    }
    EXPECT_TRUE(leaf->m_rcBox.IsEmpty());
    EXPECT_EQ(cat->m_rcBox.right, 32);
    EXPECT_EQ(wnd.RowHeight(m), 16);
    EXPECT_EQ(wnd.TotalHeight(m), 48);
    EXPECT_EQ(wnd.MaxLabelWidth(m), 40);  // indentation does not count

    EXPECT_EQ(CTreeNode::HitItem(&root, 85, 40), leaf);    // label
    EXPECT_EQ(CTreeNode::HitItem(&root, 62, 40), leaf);    // icon of a child
    EXPECT_EQ(CTreeNode::HitItem(&root, 22, 6), nullptr);  // the root's own icon is not tested
    EXPECT_EQ(CTreeNode::HitBox(&root, 25, 24), cat);
    // Collapsed children are never hit, whatever their stale rectangles say.
    cat->ToggleExpanded();
    EXPECT_EQ(CTreeNode::HitItem(&root, 85, 40), nullptr);
}

TEST(TreeWndLayout, ClickOnScrolledRowSelectsThatRow) {
    CTreeWnd wnd(20);
    CTreeNode root("root", 0, 0, 0, false);
    std::vector<CTreeNode*> rows;
    for (int i = 0; i < 30; ++i) {
        rows.push_back(Node("row", true));
        root.AppendChild(rows.back());
    }
    wnd.m_pRoot = &root;
    FixedMetrics m;
    wnd.LayoutNodes(m);
    wnd.m_nVScrollMax = 31;
    wnd.Scroll(wxVERTICAL, CTreeWnd::LineDown);
    wnd.Scroll(wxVERTICAL, CTreeWnd::LineDown);
    ASSERT_EQ(wnd.ScrollPos(wxVERTICAL), 3);
    // Client y 6 is row 0 on screen; scrolled by two rows it is rows[1] (row 0 is the root).
    wnd.LeftDown(m, 70, 6);
    EXPECT_TRUE(rows[1]->m_bSelected);
}

TEST(TreeWndScroll, RequestTable) {
    struct Case {
        int start;
        CTreeWnd::ScrollRequest req;
        int arg;
        int expected;
    } cases[] = {
        {1, CTreeWnd::LineUp, 0, 1},          {5, CTreeWnd::LineUp, 0, 4},
        {40, CTreeWnd::LineDown, 0, 40},      {5, CTreeWnd::LineDown, 0, 6},
        {9, CTreeWnd::PageUp, 0, 1},          {15, CTreeWnd::PageUp, 0, 5},
        {35, CTreeWnd::PageDown, 0, 40},      {20, CTreeWnd::PageDown, 0, 30},
        {7, CTreeWnd::ThumbTrack, 0, 7},      {7, CTreeWnd::ThumbPosition, 12, 12},
        {7, CTreeWnd::ThumbPosition, 99, 40}, {7, CTreeWnd::Top, 0, 1},
        {7, CTreeWnd::Bottom, 0, 40},
    };
    for (auto& c : cases) {
        CTreeWnd wnd(20);
        wnd.m_nVScrollMax = 40;
        wnd.Scroll(wxVERTICAL, CTreeWnd::ThumbPosition, c.start);
        wnd.Scroll(wxVERTICAL, c.req, c.arg);
        EXPECT_EQ(wnd.ScrollPos(wxVERTICAL), c.expected) << c.start << " " << c.req;
    }
}

}  // namespace
